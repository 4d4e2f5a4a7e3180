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

QString ContratoSoap::leRegistro(QXmlStreamReader &xml, const Registro &registro, const QString &caminho) const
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
        if (c.tipo.isEmpty() || nulo(xml)) {
            // A simple value (or a nil one): text only.
            xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml.hasError())
                return QStringLiteral("Elemento %1 com conteúdo não previsto.").arg(aqui);
            continue;
        }
        const auto tipo = m_registros.constFind(c.tipo);
        if (tipo == m_registros.cend())
            return QStringLiteral("Tipo %1 fora do contrato.").arg(c.tipo);
        if (!c.lista) {
            if (QString erro = leRegistro(xml, *tipo, aqui); !erro.isEmpty())
                return erro;
            continue;
        }
        for (int n = 1; xml.readNextStartElement(); ++n) {
            if (xml.name() != c.tipo || xml.namespaceUri() != tipo->ns) {
                return QStringLiteral("Item %1 de %2 é %3; o serviço espera {%4}%5.")
                    .arg(QString::number(n), aqui, nomeCompleto(xml), tipo->ns, c.tipo);
            }
            if (QString erro = leRegistro(xml, *tipo, aqui + u'/' + c.tipo + u'[' + QString::number(n) + u']'); !erro.isEmpty())
                return erro;
        }
    }
    if (xml.hasError())
        return QStringLiteral("XML inválido: ") + xml.errorString();
    return ausentes(registro.campos.size());
}

QString ContratoSoap::verifica(const QByteArray &corpo, QString *operacao) const
{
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
        if (QString erro = leRegistro(xml, op, nome); !erro.isEmpty())
            return erro;
        if (xml.readNextStartElement())
            return QStringLiteral("Mais de uma operação no corpo do envelope.");
    }
    if (xml.hasError())
        return QStringLiteral("XML inválido: ") + xml.errorString();
    return corpoLido ? QString() : QStringLiteral("O envelope não tem corpo.");
}

} // namespace korva::standins
