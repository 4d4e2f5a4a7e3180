#include "standins/soap/ContratoSoap.h"

#include "platform/soap/Namespaces.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace korva::standins {

namespace {

const QString Nil = QStringLiteral("nil");

bool nulo(const QXmlStreamReader &xml)
{
    const QStringView v = xml.attributes().value(soap::ns::Xsi, Nil);
    return v == u"true" || v == u"1";
}

QString nomeCompleto(const QXmlStreamReader &xml)
{
    return QStringLiteral("{%1}%2").arg(xml.namespaceUri(), xml.name());
}

} // namespace

const RegistroLido::Elemento *RegistroLido::elemento(const QString &campo) const
{
    for (const Elemento &e : m_elementos)
        if (e.nome == campo)
            return &e;
    return nullptr;
}

bool RegistroLido::tem(const QString &campo) const
{
    return elemento(campo) != nullptr;
}

bool RegistroLido::informado(const QString &campo) const
{
    const Elemento *e = elemento(campo);
    return e != nullptr && !e->nulo;
}

QString RegistroLido::texto(const QString &campo) const
{
    const Elemento *e = elemento(campo);
    return e == nullptr || e->nulo ? QString() : e->texto;
}

const RegistroLido *RegistroLido::registro(const QString &campo) const
{
    const Elemento *e = elemento(campo);
    return e == nullptr || e->nulo || e->lista || e->filhos.empty() ? nullptr : &e->filhos.front();
}

const std::vector<RegistroLido> &RegistroLido::lista(const QString &campo) const
{
    static const std::vector<RegistroLido> vazia;
    const Elemento *e = elemento(campo);
    return e == nullptr || !e->lista ? vazia : e->filhos;
}

RespostaSoap::RespostaSoap(const QString &operacao, const QStringList &prefixos)
    : m_w(&m_xml)
{
    m_xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    m_w.writeNamespace(soap::ns::Envelope, QStringLiteral("soap"));
    m_w.writeNamespace(soap::ns::Xsi, QStringLiteral("xsi"));
    for (qsizetype i = 0; i < prefixos.size(); ++i)
        m_w.writeNamespace(prefixos.at(i), QStringLiteral("ns%1").arg(i + 1));
    m_w.writeStartElement(soap::ns::Envelope, QStringLiteral("Envelope"));
    m_w.writeStartElement(soap::ns::Envelope, QStringLiteral("Body"));
    const QString porta = prefixos.value(0);
    m_w.writeStartElement(porta, operacao + QStringLiteral("Response"));
    m_w.writeStartElement(porta, operacao + QStringLiteral("Result"));
}

void RespostaSoap::abre(const QString &ns, const QString &nome)
{
    m_w.writeStartElement(ns, nome);
}

void RespostaSoap::fecha()
{
    m_w.writeEndElement();
}

void RespostaSoap::texto(const QString &ns, const QString &nome, const QString &valor)
{
    m_w.writeTextElement(ns, nome, valor);
}

QByteArray RespostaSoap::termina()
{
    m_w.writeEndDocument();
    return m_xml;
}

ContratoSoap::Campo ContratoSoap::campo(const QString &palavra)
{
    Campo c;
    QString w = palavra;
    if (const qsizetype arroba = w.indexOf(u'@'); arroba >= 0) {
        c.ns = w.mid(arroba + 1);
        w.truncate(arroba);
    }
    if (w.endsWith(u'!')) {
        c.sempre = true;
        w.chop(1);
    }
    if (const qsizetype abre = w.indexOf(u'['); abre >= 0 && w.endsWith(u']')) {
        c.lista = true;
        c.tipo = w.mid(abre + 1, w.size() - abre - 2);
        w.truncate(abre);
    } else if (const qsizetype dois = w.indexOf(u':'); dois >= 0) {
        c.tipo = w.mid(dois + 1);
        w.truncate(dois);
    }
    c.nome = w;
    return c;
}

void ContratoSoap::registro(const QString &nome, const QString &ns, const QStringList &campos)
{
    Registro r;
    r.ns = ns;
    for (const QString &p : campos)
        r.campos.append(campo(p));
    m_registros.insert(nome, r);
}

void ContratoSoap::operacao(const QString &nome, const QString &nsPorta, const QStringList &argumentos)
{
    const QString chave = QStringLiteral("operação ") + nome;
    registro(chave, nsPorta, argumentos);
    m_operacoes.insert(nome, chave);
}

QString ContratoSoap::leRegistro(QXmlStreamReader &xml, const Registro &registro, const QString &caminho, RegistroLido &lido) const
{
    qsizetype proximo = 0;
    const auto ausentes = [&](qsizetype ate) -> QString {
        for (qsizetype i = proximo; i < ate; ++i) {
            if (registro.campos.at(i).sempre)
                return QStringLiteral("Elemento obrigatório ausente em %1: %2.").arg(caminho, registro.campos.at(i).nome);
        }
        return {};
    };
    while (xml.readNextStartElement()) {
        const QStringView nome = xml.name();
        qsizetype i = proximo;
        while (i < registro.campos.size() && registro.campos.at(i).nome != nome)
            ++i;
        if (i == registro.campos.size()) {
            const bool declarado = std::any_of(registro.campos.cbegin(), registro.campos.cend(),
                [nome](const Campo &c) { return c.nome == nome; });
            return declarado ? QStringLiteral("Elemento fora de ordem em %1: %2.").arg(caminho, nome)
                             : QStringLiteral("Elemento não previsto em %1: %2.").arg(caminho, nome);
        }
        if (QString erro = ausentes(i); !erro.isEmpty())
            return erro;
        const Campo &c = registro.campos.at(i);
        proximo = i + 1;
        const QString ns = c.ns.isEmpty() ? registro.ns : c.ns;
        const QString aqui = caminho + u'/' + c.nome;
        if (xml.namespaceUri() != ns)
            return QStringLiteral("Elemento %1 no espaço de nomes \"%2\"; o serviço o espera em \"%3\".").arg(aqui, xml.namespaceUri(), ns);
        RegistroLido::Elemento &e = lido.m_elementos.emplace_back();
        e.nome = c.nome;
        e.nulo = nulo(xml);
        e.lista = c.lista;
        if (c.tipo.isEmpty() || e.nulo) {
            // A simple value (or a nil one): text only.
            e.texto = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml.hasError())
                return QStringLiteral("Elemento %1 com conteúdo não previsto.").arg(aqui);
            continue;
        }
        const auto tipo = m_registros.constFind(c.tipo);
        if (tipo == m_registros.cend())
            return QStringLiteral("Tipo %1 fora do contrato.").arg(c.tipo);
        if (!c.lista) {
            if (QString erro = leRegistro(xml, *tipo, aqui, e.filhos.emplace_back()); !erro.isEmpty())
                return erro;
            continue;
        }
        for (int n = 1; xml.readNextStartElement(); ++n) {
            if (xml.name() != c.tipo || xml.namespaceUri() != tipo->ns) {
                return QStringLiteral("Item %1 de %2 é %3; o serviço espera {%4}%5.")
                    .arg(QString::number(n), aqui, nomeCompleto(xml), tipo->ns, c.tipo);
            }
            RegistroLido &entrada = e.filhos.emplace_back();
            entrada.m_nulo = nulo(xml);
            if (QString erro = leRegistro(xml, *tipo, aqui + u'/' + c.tipo + u'[' + QString::number(n) + u']', entrada); !erro.isEmpty())
                return erro;
        }
    }
    if (xml.hasError())
        return QStringLiteral("XML inválido: ") + xml.errorString();
    return ausentes(registro.campos.size());
}

QString ContratoSoap::verifica(const QByteArray &corpo, QString *operacao, RegistroLido *argumentos) const
{
    RegistroLido lido;
    QXmlStreamReader xml(corpo);
    if (!xml.readNextStartElement() || xml.name() != u"Envelope" || xml.namespaceUri() != soap::ns::Envelope)
        return QStringLiteral("O pedido não é um envelope SOAP 1.1.");
    bool corpoLido = false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != soap::ns::Envelope || (xml.name() != u"Header" && xml.name() != u"Body") || corpoLido)
            return QStringLiteral("Elemento não previsto no envelope: %1.").arg(nomeCompleto(xml));
        if (xml.name() == u"Header") {
            xml.skipCurrentElement();
            continue;
        }
        corpoLido = true;
        if (!xml.readNextStartElement())
            return QStringLiteral("O corpo do envelope está vazio.");
        const QString nome = xml.name().toString();
        if (operacao != nullptr)
            *operacao = nome;
        const auto chave = m_operacoes.constFind(nome);
        if (chave == m_operacoes.cend())
            return QStringLiteral("Operação não atendida: ") + nomeCompleto(xml);
        const Registro &op = m_registros[*chave];
        if (xml.namespaceUri() != op.ns)
            return QStringLiteral("Operação %1 no espaço de nomes \"%2\"; o serviço a espera em \"%3\".").arg(nome, xml.namespaceUri(), op.ns);
        if (QString erro = leRegistro(xml, op, nome, lido); !erro.isEmpty())
            return erro;
        if (xml.readNextStartElement())
            return QStringLiteral("Mais de uma operação no corpo do envelope.");
    }
    if (xml.hasError())
        return QStringLiteral("XML inválido: ") + xml.errorString();
    if (!corpoLido)
        return QStringLiteral("O envelope não tem corpo.");
    if (argumentos != nullptr)
        *argumentos = std::move(lido);
    return {};
}

} // namespace korva::standins
