#include "standins/docmanager/GerenciadorDocumentosStandin.h"

#include "standins/docmanager/LoteTx2.h"
#include "standins/kit/Bodies.h"
#include "platform/fiscal/DocumentosAuxiliares.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace korva::standins {

namespace {

const QString Raiz = QStringLiteral("/ManagerAPIWeb/");
const QString CaminhoArquivos = QStringLiteral("/ManagerAPIWeb/arquivos/");
const QString FormatoData = QStringLiteral("dd/MM/yyyy HH:mm:ss");
const QString CdataAbre = QStringLiteral("<![CDATA[");
const QString CdataFecha = QStringLiteral("]]>");

CannedResponse texto(int status, const QByteArray &corpo)
{
    return CannedResponse::text(status, corpo);
}

QByteArray sha256(const QString &texto)
{
    return QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256);
}

QString data(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(FormatoData) : QString();
}

QString xmlEscapado(const QString &valor)
{
    return valor.toHtmlEscaped();
}

QString soDigitos(const QString &texto)
{
    QString out;
    for (const QChar c : texto)
        if (c.isDigit())
            out += c;
    return out;
}

// Everything the stand-in needs to know of one family.
struct DadosFamilia
{
    FamiliaDocumento familia;
    const char *caminho;   // "nfe"
    const char *nome;      // "NF-e", in the answers' texts
    const char *modelo;    // of its keys
    const char *classeNaoEncontrado;
    const char *pdf;       // the auxiliary document's title
};

const DadosFamilia Familias[] = {
    {FamiliaDocumento::NFe, "nfe", "NF-e", "55", "EspdManNFeHandleNotFoundException", "DANFE"},
    {FamiliaDocumento::NFCe, "nfce", "NFC-e", "65", "EspdManNFCeHandleNotFoundException", "DANFE NFC-e"},
    {FamiliaDocumento::CTe, "cte", "CT-e", "57", "EspdManCTeHandleNotFoundException", "DACTE"},
    // The MDF-e resolve of the clients tests the CT-e class: the manager answers it for both.
    {FamiliaDocumento::MDFe, "mdfe", "MDF-e", "58", "EspdManCTeHandleNotFoundException", "DAMDFE"},
    {FamiliaDocumento::NFSe, "nfse", "NFS-e", "", "", "DANFSE"},
    {FamiliaDocumento::SAT, "nfce", "CF-e", "59", "EspdManNFCeHandleNotFoundException", "CF-e SAT"},
};

const DadosFamilia &dados(FamiliaDocumento f)
{
    return Familias[int(f)];
}

// The emission mode's word as the server writes it, from what a client sends ("Normal", "FS-DA", "5").
std::optional<QString> modoCanonico(const QString &pedido)
{
    const QString m = pedido.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    static const QList<std::pair<QStringList, QString>> tabela = {
        {{QStringLiteral("NORMAL"), QStringLiteral("1")}, QStringLiteral("Normal")},
        {{QStringLiteral("FSDA"), QStringLiteral("FS"), QStringLiteral("5")}, QStringLiteral("FSDA")},
        {{QStringLiteral("SVCAN"), QStringLiteral("6")}, QStringLiteral("SVCAN")},
        {{QStringLiteral("SVCRS"), QStringLiteral("7")}, QStringLiteral("SVCRS")},
        {{QStringLiteral("SVCSP"), QStringLiteral("8")}, QStringLiteral("SVCSP")},
        {{QStringLiteral("EPEC"), QStringLiteral("4")}, QStringLiteral("EPEC")},
        {{QStringLiteral("DPEC")}, QStringLiteral("DPEC")},
        {{QStringLiteral("SCAN"), QStringLiteral("3")}, QStringLiteral("SCAN")},
        {{QStringLiteral("CONTINGENCIA")}, QStringLiteral("CONTINGENCIA")},
        {{QStringLiteral("OFFLINE"), QStringLiteral("9"), QStringLiteral("10")}, QStringLiteral("OFFLINE")},
    };
    for (const auto &[palavras, canonico] : tabela)
        if (palavras.contains(m))
            return canonico;
    return std::nullopt;
}

bool situacaoFinal(const QString &s)
{
    return s == QLatin1String("AUTORIZADA") || s == QLatin1String("CANCELADA") || s == QLatin1String("DENEGADA") ||
           s == QLatin1String("INUTILIZADA") || s == QLatin1String("ENCERRADA");
}

// The conditions of a "Filtro" ("chave=K+and+situacao=AUTORIZADA"), names in lower case.
std::optional<QList<std::pair<QString, QString>>> condicoes(const QString &filtro)
{
    static const QRegularExpression separador(QStringLiteral("(\\+| )and(\\+| )"), QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> out;
    for (const QString &parte : filtro.split(separador, Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        if (igual <= 0)
            return std::nullopt;
        out.append({parte.left(igual).trimmed().toLower(), parte.mid(igual + 1).trimmed()});
    }
    return out;
}

} // namespace

// A request read: its family and operation, its parameters (query and body, names without case) and the
// company of its cookie.
struct GerenciadorDocumentosStandin::Pedido
{
    const RecordedRequest *requisicao = nullptr;
    FamiliaDocumento familia = FamiliaDocumento::NFe;
    QString operacao; // "envia", "consulta", ... ("printmanager" for that path)
    FormFields campos;
    QString cnpj;

    QString valor(const QString &nome) const { return campos.value(nome); }
    bool tem(const QString &nome) const { return campos.contains(nome); }
    // The key of the request, in whichever of its names it came.
    QString chave() const
    {
        for (const char *nome : {"ChaveNota", "chave"})
            if (tem(QLatin1String(nome)))
                return valor(QLatin1String(nome)).trimmed();
        return QString();
    }
};

GerenciadorDocumentosStandin::GerenciadorDocumentosStandin(QObject *parent)
    : GerenciadorDocumentosStandin(Papel::Servidor, parent)
{
}

GerenciadorDocumentosStandin::GerenciadorDocumentosStandin(Papel papel, QObject *parent)
    : QObject(parent), m_papel(papel)
{
    m_http.setFallback([](const RecordedRequest &r) {
        return r.method != "GET" ? texto(405, "método não permitido") : texto(404, "recurso não encontrado");
    });
    m_http.routePrefix(QByteArray(), Raiz, [this](const RecordedRequest &r) { return atende(r); });
    // The intake asks with basic authentication and keeps its own answers.
    const auto basico = [](const RecordedRequest &r) { return !r.header("authorization").isEmpty(); };
    m_http.routeWhen("GET", QStringLiteral("/ManagerAPIWeb/nfe/imprime"), basico, [this](const RecordedRequest &r) { return imprimeBasico(r); });
    m_http.routeWhen("GET", QStringLiteral("/ManagerAPIWeb/nfe/xml"), basico, [this](const RecordedRequest &r) { return xmlBasico(r); });
    m_http.routePrefix("GET", CaminhoArquivos, [this](const RecordedRequest &r) { return arquivo(r); });
    // Added last, so it wins: a forced status answers every request, whatever its method and path.
    m_http.routeWhen(
        QByteArray(), QString(), [this](const RecordedRequest &) { return m_statusForcado != 0; },
        [this](const RecordedRequest &) { return texto(m_statusForcado, "erro"); });
    for (const DadosFamilia &f : Familias)
        m_modos.insert(int(f.familia), QStringLiteral("Normal"));
}

GerenciadorDocumentosStandin::~GerenciadorDocumentosStandin()
{
    m_http.stop();
}

bool GerenciadorDocumentosStandin::listen(quint16 porta)
{
    return m_http.listen(porta);
}

// --- configuration

void GerenciadorDocumentosStandin::adicionaUsuario(const QString &grupo, const QString &usuario, const QString &senha, const QString &cnpj)
{
    const auto guard = m_http.lock();
    m_usuarios.append({grupo, usuario, soDigitos(cnpj), sha256(senha)});
}

void GerenciadorDocumentosStandin::setDelimitador(const QString &delimitador)
{
    const auto guard = m_http.lock();
    m_delimitador = delimitador;
}

void GerenciadorDocumentosStandin::setAmbiente(int ambiente)
{
    const auto guard = m_http.lock();
    m_ambiente = ambiente;
}

void GerenciadorDocumentosStandin::setUf(const QString &cUF)
{
    const auto guard = m_http.lock();
    m_uf = cUF;
}

void GerenciadorDocumentosStandin::setModo(FamiliaDocumento familia, const QString &modo)
{
    const auto guard = m_http.lock();
    m_modos.insert(int(familia), modoCanonico(modo).value_or(modo));
}

QString GerenciadorDocumentosStandin::modo(FamiliaDocumento familia) const
{
    const auto guard = m_http.lock();
    return m_modos.value(int(familia));
}

bool GerenciadorDocumentosStandin::imprimeUnidadeTributada() const
{
    const auto guard = m_http.lock();
    return m_imprimeUnidadeTributada;
}

void GerenciadorDocumentosStandin::setNumeroAutomatico(FamiliaDocumento familia, bool automatico)
{
    const auto guard = m_http.lock();
    m_numeroAutomatico.insert(int(familia), automatico);
}

void GerenciadorDocumentosStandin::setVencimentoCertificado(const QString &cnpj, const QDateTime &vencimento)
{
    const auto guard = m_http.lock();
    m_vencimentos.insert(soDigitos(cnpj), vencimento);
}

void GerenciadorDocumentosStandin::setSituacaoSefaz(const QString &texto)
{
    const auto guard = m_http.lock();
    m_sefaz = texto;
}

void GerenciadorDocumentosStandin::setRespostaSincronizacao(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_respostaSincronizacao = corpo;
}

void GerenciadorDocumentosStandin::programaChave(const QString &chave, const DesfechoGerenciador &desfecho)
{
    const auto guard = m_http.lock();
    m_porChave.insert(chave, desfecho);
}

void GerenciadorDocumentosStandin::programaCnpj(const QString &cnpj, const DesfechoGerenciador &desfecho)
{
    const auto guard = m_http.lock();
    m_porCnpj.insert(soDigitos(cnpj), desfecho);
}

void GerenciadorDocumentosStandin::programaCaminho(const QString &caminho, const DesfechoGerenciador &desfecho, int vezes)
{
    const auto guard = m_http.lock();
    m_porCaminho.insert(caminho.toLower(), {desfecho, vezes});
}

void GerenciadorDocumentosStandin::programaQuedaAposEnvio(int vezes)
{
    const auto guard = m_http.lock();
    m_quedasAposEnvio = vezes;
}

void GerenciadorDocumentosStandin::programaSilencioAposEnvio(int vezes)
{
    const auto guard = m_http.lock();
    m_silenciosAposEnvio = vezes;
}

void GerenciadorDocumentosStandin::limpaProgramacao()
{
    const auto guard = m_http.lock();
    m_porChave.clear();
    m_porCnpj.clear();
    m_porCaminho.clear();
    m_quedasAposEnvio = 0;
    m_silenciosAposEnvio = 0;
}

// --- state

std::optional<DocumentoGerenciador> GerenciadorDocumentosStandin::documento(const QString &chave) const
{
    const auto guard = m_http.lock();
    for (const DocumentoGerenciador &d : m_documentos)
        if (!chave.isEmpty() && d.chave == chave)
            return d;
    return std::nullopt;
}

std::optional<DocumentoGerenciador> GerenciadorDocumentosStandin::documentoPorHandle(qint64 handle) const
{
    const auto guard = m_http.lock();
    const auto it = m_documentos.constFind(handle);
    return it == m_documentos.cend() ? std::nullopt : std::optional<DocumentoGerenciador>(*it);
}

QList<DocumentoGerenciador> GerenciadorDocumentosStandin::documentos() const
{
    const auto guard = m_http.lock();
    return m_documentos.values();
}

QList<InutilizacaoGerenciador> GerenciadorDocumentosStandin::inutilizacoes() const
{
    const auto guard = m_http.lock();
    return m_inutilizacoes;
}

QList<EmailGerenciador> GerenciadorDocumentosStandin::emails() const
{
    const auto guard = m_http.lock();
    return m_emails;
}

QList<ImpressaoGerenciador> GerenciadorDocumentosStandin::impressoes() const
{
    const auto guard = m_http.lock();
    return m_impressoes;
}

// --- keys

QString GerenciadorDocumentosStandin::montaChave(const QString &cUF, const QString &anoMes, const QString &cnpj, const QString &modelo, int serie,
                                                 qint64 numero, int tipoEmissao, qint64 codigo)
{
    const QString base = cUF.rightJustified(2, QLatin1Char('0')).right(2) + anoMes.rightJustified(4, QLatin1Char('0')).right(4) +
                         soDigitos(cnpj).rightJustified(14, QLatin1Char('0')).right(14) + modelo.rightJustified(2, QLatin1Char('0')).right(2) +
                         QString::number(serie).rightJustified(3, QLatin1Char('0')).right(3) +
                         QString::number(numero).rightJustified(9, QLatin1Char('0')).right(9) + QString::number(tipoEmissao % 10) +
                         QString::number(codigo).rightJustified(8, QLatin1Char('0')).right(8);
    int soma = 0, peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    const int digito = resto < 2 ? 0 : 11 - resto;
    return base + QString::number(digito);
}

bool GerenciadorDocumentosStandin::chaveValida(const QString &chave)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    if (!digitos.match(chave).hasMatch())
        return false;
    return montaChave(chave.left(2), chave.mid(2, 4), chave.mid(6, 14), chave.mid(20, 2), chave.mid(22, 3).toInt(), chave.mid(25, 9).toLongLong(),
                      chave.mid(34, 1).toInt(), chave.mid(35, 8).toLongLong()) == chave;
}

// --- the intake's requests

void GerenciadorDocumentosStandin::setCredenciais(const QString &usuario, const QString &senha)
{
    const auto guard = m_http.lock();
    m_autorizacao = "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
}

void GerenciadorDocumentosStandin::adicionaDocumento(const QString &chave)
{
    const auto guard = m_http.lock();
    if (documento(chave))
        return;
    DocumentoGerenciador d;
    d.chave = chave;
    d.modelo = chave.mid(20, 2);
    d.familia = d.modelo == QLatin1String("65") ? FamiliaDocumento::NFCe
                : d.modelo == QLatin1String("57") ? FamiliaDocumento::CTe
                : d.modelo == QLatin1String("58") ? FamiliaDocumento::MDFe
                                                   : FamiliaDocumento::NFe;
    d.cnpj = chave.mid(6, 14);
    d.serie = QString::number(chave.mid(22, 3).toInt());
    d.numero = QString::number(chave.mid(25, 9).toLongLong());
    d.handle = m_proximoHandle++;
    autoriza(d);
    m_documentos.insert(d.handle, d);
}

qint64 GerenciadorDocumentosStandin::adicionaNFSe(const QString &cnpj, const QString &idIntegracao, const QString &numero, const QString &serie,
                                                 const QDateTime &autorizacao, const QString &situacao)
{
    const auto guard = m_http.lock();
    DocumentoGerenciador d;
    d.familia = FamiliaDocumento::NFSe;
    d.cnpj = cnpj;
    d.idIntegracao = idIntegracao;
    d.numero = numero;
    d.serie = serie;
    d.handle = m_proximoHandle++;
    autoriza(d);
    d.autorizacao = autorizacao;
    d.situacao = situacao;
    m_documentos.insert(d.handle, d);
    return d.handle;
}

void GerenciadorDocumentosStandin::adicionaXml(const QString &chave, const QByteArray &xml)
{
    const auto guard = m_http.lock();
    m_xmls.insert(chave, xml);
}

void GerenciadorDocumentosStandin::setRespostaXml(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_respostaXml = corpo;
}

QByteArray GerenciadorDocumentosStandin::pdf(const QString &chave) const
{
    const auto guard = m_http.lock();
    const auto d = documento(chave);
    return d ? pdfDocumento(*d, chave) : QByteArray();
}

QByteArray GerenciadorDocumentosStandin::pdfDocumento(const DocumentoGerenciador &d, const QString &identificacao) const
{
    if (d.familia != FamiliaDocumento::NFe && d.familia != FamiliaDocumento::NFCe)
        return pdfMinimo(QString::fromLatin1(dados(d.familia).pdf), identificacao);
    const QString chave = d.chave + QLatin1Char('|') + d.situacao;
    const auto feito = m_pdfsDesenhados.constFind(chave);
    if (feito != m_pdfsDesenhados.cend())
        return *feito;
    fiscal::OpcoesDocumentoAuxiliar opcoes;
    opcoes.cancelado = d.situacao == QLatin1String("CANCELADA");
    try {
        const QByteArray pdf = fiscal::renderizaDocumentoAuxiliar(
            d.familia == FamiliaDocumento::NFe ? fiscal::DocumentoAuxiliar::Danfe : fiscal::DocumentoAuxiliar::Danfce, xmlAutorizado(d).toUtf8(),
            opcoes);
        m_pdfsDesenhados.insert(chave, pdf);
        return pdf;
    } catch (const core::Error &) {
        // No renderer in this process, or a document too small to be drawn (an NFC-e without its QR code).
        return pdfMinimo(QString::fromLatin1(dados(d.familia).pdf), identificacao);
    }
}

void GerenciadorDocumentosStandin::setEnderecoRespondido(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_enderecoForcado = corpo;
}

void GerenciadorDocumentosStandin::setConteudoDocumento(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_conteudoForcado = corpo;
}

void GerenciadorDocumentosStandin::setStatusForcado(int status)
{
    const auto guard = m_http.lock();
    m_statusForcado = status;
}

QByteArray GerenciadorDocumentosStandin::pdfMinimo(const QString &chave)
{
    return pdfMinimo(QStringLiteral("DANFE"), chave);
}

QByteArray GerenciadorDocumentosStandin::pdfMinimo(const QString &titulo, const QString &identificacao)
{
    const QByteArray conteudo = "BT /F1 10 Tf 20 800 Td (" + titulo.toLatin1() + ' ' + identificacao.toLatin1() + ") Tj ET";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

CannedResponse GerenciadorDocumentosStandin::imprimeBasico(const RecordedRequest &r)
{
    if (r.header("authorization") != m_autorizacao)
        return texto(401, "nao autorizado");
    const QString chave = r.queryValue(QStringLiteral("ChaveNota"));
    if (r.queryValue(QStringLiteral("Url")) != QLatin1String("1") || !documento(chave))
        return texto(404, "documento nao encontrado");
    if (!m_enderecoForcado.isEmpty())
        return texto(200, m_enderecoForcado);
    return texto(200, urlArquivo(chave + QStringLiteral(".pdf"), "application/pdf", pdf(chave)).toUtf8());
}

CannedResponse GerenciadorDocumentosStandin::xmlBasico(const RecordedRequest &r)
{
    if (r.header("authorization") != m_autorizacao)
        return texto(401, "nao autorizado");
    if (!m_respostaXml.isEmpty())
        return texto(200, m_respostaXml);
    const QString chave = r.queryValue(QStringLiteral("ChaveNota"));
    if (!m_xmls.contains(chave))
        return texto(200, naoEncontrado(FamiliaDocumento::NFe, chave));
    CannedResponse resposta;
    resposta.contentType = "application/xml";
    resposta.body = m_xmls.value(chave);
    return resposta;
}

CannedResponse GerenciadorDocumentosStandin::arquivo(const RecordedRequest &r)
{
    const QString nome = r.urlPath().mid(CaminhoArquivos.size());
    auto it = m_arquivos.constFind(nome);
    if (it == m_arquivos.cend() && nome.endsWith(QLatin1String(".pdf")) && documento(nome.chopped(4)))
        it = m_arquivos.insert(nome, {"application/pdf", pdf(nome.chopped(4))});
    if (it == m_arquivos.cend())
        return texto(404, "documento não encontrado");
    CannedResponse resposta;
    resposta.contentType = it->tipo;
    resposta.body = it->tipo == "application/pdf" && !m_conteudoForcado.isEmpty() ? m_conteudoForcado : it->conteudo;
    return resposta;
}

QString GerenciadorDocumentosStandin::urlArquivo(const QString &nome, const QByteArray &tipo, const QByteArray &conteudo)
{
    m_arquivos.insert(nome, {tipo, conteudo});
    return m_http.url(CaminhoArquivos + nome).toString();
}

// --- answers

QByteArray GerenciadorDocumentosStandin::excecao(const QString &classe, const QString &mensagem) const
{
    return (QStringLiteral("EXCEPTION") + m_delimitador + classe + m_delimitador + mensagem).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::naoEncontrado(FamiliaDocumento familia, const QString &documento) const
{
    const DadosFamilia &f = dados(familia);
    if (!*f.classeNaoEncontrado)
        return "Nenhum registro foi encontrado";
    return excecao(QString::fromLatin1(f.classeNaoEncontrado),
                   QStringLiteral("%1 não foi encontrado(a): %2").arg(QString::fromLatin1(f.nome), documento));
}

QString GerenciadorDocumentosStandin::certificadoVencido(const QString &cnpj) const
{
    const auto it = m_vencimentos.constFind(cnpj);
    if (it == m_vencimentos.cend() || *it > QDateTime::currentDateTime())
        return QString();
    return QStringLiteral("CERTIFICADO VENCIDO EM ") + it->toString(FormatoData);
}

CannedResponse GerenciadorDocumentosStandin::atende(const RecordedRequest &r)
{
    const QString caminho = r.urlPath().mid(Raiz.size()).toLower();
    Pedido p;
    p.requisicao = &r;
    const QStringList partes = caminho.split(QLatin1Char('/'));
    if (caminho == QLatin1String("printmanager")) {
        p.familia = FamiliaDocumento::NFCe;
        p.operacao = caminho;
    } else if (partes.size() == 2) {
        const auto f = std::find_if(std::begin(Familias), std::end(Familias), [&](const DadosFamilia &d) {
            return d.familia != FamiliaDocumento::SAT && partes[0] == QLatin1String(d.caminho);
        });
        if (f == std::end(Familias))
            return texto(404, "recurso não encontrado");
        p.familia = m_papel == Papel::Sat ? FamiliaDocumento::SAT : f->familia;
        if (m_papel == Papel::Sat && f->familia != FamiliaDocumento::NFCe)
            return texto(404, "recurso não encontrado");
        p.operacao = partes[1];
    } else {
        return texto(404, "recurso não encontrado");
    }
    static const QStringList Posts = {QStringLiteral("envia"), QStringLiteral("resolve"), QStringLiteral("descarta"), QStringLiteral("cancela"),
                                      QStringLiteral("email"), QStringLiteral("inutiliza"), QStringLiteral("encerra"), QStringLiteral("inccond"),
                                      QStringLiteral("exportaxml"), QStringLiteral("printmanager"), QStringLiteral("setachave")};
    static const QStringList Gets = {QStringLiteral("consulta"), QStringLiteral("consultaoffline"), QStringLiteral("xml"), QStringLiteral("imprime"),
                                     QStringLiteral("status"), QStringLiteral("modo")};
    const bool post = Posts.contains(p.operacao);
    if (!post && !Gets.contains(p.operacao))
        return texto(404, "recurso não encontrado");
    if (r.method.toUpper() != (post ? "POST" : "GET"))
        return texto(405, "método não permitido");

    // Parameters: the query's, then the body's; a body with no bare "=" is one percent-encoded text of
    // name=value lines.
    QList<std::pair<QString, QString>> campos = r.query().queryItems(QUrl::FullyDecoded);
    if (!r.body.isEmpty()) {
        const FormFields corpo = r.body.contains('=') ? parseForm(r.body) : parseEncodedLines(r.body);
        campos += corpo.fields();
    }
    p.campos = FormFields(campos);

    // The cookie, against the configured users.
    const FormFields biscoito = parseForm(cookies(r).value(QStringLiteral("ManagerAPIWeb")).toUtf8());
    const QString grupo = biscoito.value(QStringLiteral("grupo")), usuario = biscoito.value(QStringLiteral("usuario"));
    p.cnpj = soDigitos(biscoito.value(QStringLiteral("cnpj")));
    const QByteArray senha = sha256(biscoito.value(QStringLiteral("senha")));
    const bool aceito = std::any_of(m_usuarios.cbegin(), m_usuarios.cend(), [&](const Usuario &u) {
        return !usuario.isEmpty() && u.grupo.compare(grupo, Qt::CaseInsensitive) == 0 && u.usuario.compare(usuario, Qt::CaseInsensitive) == 0 &&
               u.senhaSha256 == senha && (u.cnpj.isEmpty() || u.cnpj == p.cnpj);
    });
    if (!aceito)
        return texto(200, excecao(QStringLiteral("EspdAPIWebAuthenticationException"),
                                  usuario.isEmpty() ? QStringLiteral("Autenticação não informada.") : QStringLiteral("Usuário ou senha inválidos.")));

    if (const auto falha = falhaProgramada(p))
        return *falha;

    QByteArray corpo;
    const QString &op = p.operacao;
    if (op == QLatin1String("envia")) {
        m_falhaDoEnvio.reset();
        corpo = p.familia == FamiliaDocumento::SAT ? enviaSat(p) : envia(p);
        if (m_falhaDoEnvio)
            return *respostaDeFalha(*std::exchange(m_falhaDoEnvio, std::nullopt));
        if (m_quedasAposEnvio > 0) {
            --m_quedasAposEnvio;
            return CannedResponse::close();
        }
        if (m_silenciosAposEnvio > 0) {
            --m_silenciosAposEnvio;
            return CannedResponse::hang();
        }
    }
    else if (op == QLatin1String("consulta"))
        corpo = consulta(p);
    else if (op == QLatin1String("consultaoffline"))
        corpo = consultaSat(p);
    else if (op == QLatin1String("resolve"))
        corpo = resolve(p);
    else if (op == QLatin1String("descarta"))
        corpo = descarta(p);
    else if (op == QLatin1String("cancela"))
        corpo = cancela(p);
    else if (op == QLatin1String("encerra") || op == QLatin1String("inccond"))
        corpo = evento(p);
    else if (op == QLatin1String("email"))
        corpo = email(p);
    else if (op == QLatin1String("inutiliza"))
        corpo = inutiliza(p);
    else if (op == QLatin1String("xml"))
        corpo = xml(p);
    else if (op == QLatin1String("imprime"))
        corpo = imprime(p);
    else if (op == QLatin1String("printmanager"))
        corpo = printManager(p);
    else if (op == QLatin1String("status"))
        corpo = status(p);
    else if (op == QLatin1String("modo"))
        corpo = modoOuConfiguracao(p);
    else if (op == QLatin1String("exportaxml"))
        corpo = exportaXml(p);
    else if (op == QLatin1String("setachave"))
        corpo = setaChave(p);
    CannedResponse resposta = texto(200, corpo);
    resposta.contentType = "text/html; charset=utf-8";
    return resposta;
}

std::optional<CannedResponse> GerenciadorDocumentosStandin::respostaDeFalha(const DesfechoGerenciador &d) const
{
    switch (d.tipo) {
    case DesfechoGerenciador::Tipo::Excecao:
        return texto(200, excecao(d.codigo, d.motivo));
    case DesfechoGerenciador::Tipo::Paralisado:
        return texto(200, (d.codigo + m_delimitador +
                           (d.codigo == QLatin1String("109") ? QStringLiteral("Servico Paralisado sem Previsao")
                                                             : QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)")))
                              .toUtf8());
    case DesfechoGerenciador::Tipo::Rejeita:
        // The authority's refusal relayed as the event answers it (no protocol), the document unchanged.
        return texto(200, (m_delimitador + d.codigo + m_delimitador + d.motivo).toUtf8());
    case DesfechoGerenciador::Tipo::Indisponivel:
        return texto(503, "serviço indisponível");
    case DesfechoGerenciador::Tipo::Lento:
        return CannedResponse::hang();
    default:
        return std::nullopt;
    }
}

std::optional<CannedResponse> GerenciadorDocumentosStandin::falhaProgramada(const Pedido &p)
{
    const auto responde = [this](const DesfechoGerenciador &d) { return respostaDeFalha(d); };
    const QString caminho = p.requisicao->urlPath().mid(Raiz.size()).toLower();
    auto it = m_porCaminho.find(caminho);
    if (it != m_porCaminho.end()) {
        const DesfechoGerenciador d = it->desfecho;
        if (it->vezes > 0 && --it->vezes == 0)
            m_porCaminho.erase(it);
        if (auto r = responde(d))
            return r;
    }
    // A key or a company scripted unavailable or slow is so for every request that names it.
    QString chave = p.chave();
    if (chave.isEmpty()) {
        const auto c = condicoes(p.valor(QStringLiteral("Filtro")));
        if (c)
            for (const auto &[nome, valor] : *c)
                if (nome == QLatin1String("chave"))
                    chave = valor;
    }
    for (const DesfechoGerenciador *d : {m_porChave.contains(chave) ? &m_porChave[chave] : nullptr, m_porCnpj.contains(p.cnpj) ? &m_porCnpj[p.cnpj] : nullptr})
        if (d && (d->tipo == DesfechoGerenciador::Tipo::Indisponivel || d->tipo == DesfechoGerenciador::Tipo::Lento))
            return responde(*d);
    return std::nullopt;
}

QString GerenciadorDocumentosStandin::novoProtocolo()
{
    return QStringLiteral("1") + m_uf.right(2) + QDate::currentDate().toString(QStringLiteral("yy")) +
           QString::number(m_proximoProtocolo++).rightJustified(10, QLatin1Char('0'));
}

void GerenciadorDocumentosStandin::autoriza(DocumentoGerenciador &d)
{
    d.situacao = QStringLiteral("AUTORIZADA");
    d.cstat = QStringLiteral("100");
    d.motivo = QStringLiteral("Autorizado o uso da ") + QString::fromLatin1(dados(d.familia).nome);
    d.protocolo = novoProtocolo();
    d.autorizacao = QDateTime::currentDateTime();
    d.consultasPendentes = 0;
}

std::optional<DesfechoGerenciador> GerenciadorDocumentosStandin::desfechoPara(const DocumentoGerenciador &d) const
{
    if (!d.chave.isEmpty() && m_porChave.contains(d.chave))
        return m_porChave.value(d.chave);
    if (m_porCnpj.contains(d.cnpj))
        return m_porCnpj.value(d.cnpj);
    return std::nullopt;
}

void GerenciadorDocumentosStandin::aplica(DocumentoGerenciador &d, const DesfechoGerenciador &desfecho)
{
    using T = DesfechoGerenciador::Tipo;
    const QString nome = QString::fromLatin1(dados(d.familia).nome);
    switch (desfecho.tipo) {
    case T::Rejeita:
        d.situacao = QStringLiteral("REJEITADA");
        d.cstat = desfecho.codigo;
        d.motivo = desfecho.motivo;
        break;
    case T::Denega:
        d.situacao = QStringLiteral("DENEGADA");
        d.cstat = QStringLiteral("302");
        d.motivo = QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatario");
        d.protocolo = novoProtocolo();
        d.autorizacao = QDateTime::currentDateTime();
        break;
    case T::Processa:
        d.situacao = desfecho.codigo.isEmpty() ? QStringLiteral("RECEBIDA") : desfecho.codigo;
        d.cstat = d.situacao == QLatin1String("RECEBIDA") ? QStringLiteral("103") : QStringLiteral("105");
        d.motivo = d.situacao == QLatin1String("RECEBIDA") ? QStringLiteral("Lote recebido com sucesso") : QStringLiteral("Lote em processamento");
        d.consultasPendentes = desfecho.consultas;
        if (d.consultasPendentes <= 0)
            autoriza(d);
        break;
    case T::RegistraFsda:
        d.situacao = QStringLiteral("REGISTRADA");
        d.cstat = QStringLiteral("999");
        d.motivo = d.familia == FamiliaDocumento::MDFe ? QStringLiteral("MDF-e registrado em CONTINGÊNCIA")
                                                         : nome + QStringLiteral(" registrada em contingencia FS-DA");
        break;
    case T::RegistraEpec:
        d.situacao = QStringLiteral("REGISTRADA");
        d.cstat = QStringLiteral("124");
        d.motivo = QStringLiteral("Evento EPEC RECEBIDO pelo Sistema de Registro de Eventos");
        break;
    default:
        autoriza(d);
        break;
    }
}

void GerenciadorDocumentosStandin::registraConsulta(DocumentoGerenciador &d)
{
    if (d.consultasPendentes > 0 && --d.consultasPendentes == 0)
        autoriza(d);
}

std::optional<DocumentoGerenciador> GerenciadorDocumentosStandin::documentoDoTx2(FamiliaDocumento familia, const LoteTx2 &lote, const BlocoTx2 &b,
                                                                              const QString &cnpjCookie, QString *erro)
{
    DocumentoGerenciador d;
    d.familia = familia;
    const auto primeiro = [&b](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (b.tem(QLatin1String(n)))
                return b.valor(QLatin1String(n));
        return QString();
    };
    const QString modeloFamilia = QString::fromLatin1(dados(familia).modelo);
    switch (familia) {
    case FamiliaDocumento::NFe:
    case FamiliaDocumento::NFCe:
        d.chave = soDigitos(primeiro({"ID_A03", "Id"}));
        d.numero = primeiro({"nNF_B08"});
        d.serie = primeiro({"serie_B07"});
        d.modelo = primeiro({"mod_B06"});
        d.cnpj = soDigitos(primeiro({"CNPJ_C02"}));
        d.total = primeiro({"vNF_W16"});
        d.email = primeiro({"EmailDestinatario", "emaildestinatario"});
        if (d.chave.isEmpty() && !d.numero.isEmpty()) {
            // Without the key the manager makes it from the document's fields.
            const QDate emissao = QDate::fromString(primeiro({"dhEmi_B09", "dEmi_B09"}).left(10), QStringLiteral("yyyy-MM-dd"));
            if (!emissao.isValid()) {
                *erro = QStringLiteral("Data de emissão (dhEmi_B09) inválida ou não informada.");
                return std::nullopt;
            }
            d.chave = montaChave(primeiro({"cUF_B02"}), emissao.toString(QStringLiteral("yyMM")), d.cnpj,
                                 d.modelo.isEmpty() ? modeloFamilia : d.modelo, d.serie.toInt(), d.numero.toLongLong(),
                                 primeiro({"tpEmis_B22"}).isEmpty() ? 1 : primeiro({"tpEmis_B22"}).toInt(), primeiro({"cNF_B03"}).toLongLong());
        }
        break;
    case FamiliaDocumento::CTe:
        d.chave = soDigitos(primeiro({"id_3", "Id"}));
        d.numero = primeiro({"nCT_12"});
        d.serie = primeiro({"serie_11"});
        d.email = primeiro({"emaildestinatario"});
        break;
    case FamiliaDocumento::MDFe:
        d.chave = soDigitos(primeiro({"id_3", "Id"}));
        d.numero = primeiro({"nMDF_10"});
        d.serie = primeiro({"serie_9"});
        break;
    case FamiliaDocumento::NFSe:
        d.numero = primeiro({"NumeroRps", "Numerort"});
        d.serie = primeiro({"SerieRps", "codigoseriert"});
        d.idIntegracao = primeiro({"idIntegracao"});
        d.cnpj = soDigitos(primeiro({"CpfCnpjPrestador", "CnpjPrestador"}));
        if (d.cnpj.isEmpty())
            d.cnpj = cnpjCookie;
        d.total = primeiro({"ValorServicos"});
        if (d.numero.isEmpty()) {
            *erro = QStringLiteral("Número do RPS (NumeroRps) não informado.");
            return std::nullopt;
        }
        if (d.idIntegracao.isEmpty())
            d.idIntegracao = QString::number(m_proximoHandle);
        return d;
    case FamiliaDocumento::SAT: {
        d.idIntegracao = lote.valorCabecalho(QStringLiteral("IdIntegracao"));
        d.cnpj = soDigitos(primeiro({"CNPJ_C02"}));
        if (d.idIntegracao.isEmpty() || d.cnpj.isEmpty()) {
            *erro = QStringLiteral("IdIntegracao e CNPJ_C02 são obrigatórios no CF-e.");
            return std::nullopt;
        }
        const qint64 numero = m_proximoCupom++;
        d.numero = QString::number(numero);
        d.serie = QStringLiteral("900000001");
        d.modelo = modeloFamilia;
        // The CF-e key: state, year-month, CNPJ, model 59, the SAT's series (9 digits), the coupon number
        // (6) and a code (6), with its check digit.
        const QString base = m_uf.right(2) + QDate::currentDate().toString(QStringLiteral("yyMM")) + d.cnpj.rightJustified(14, QLatin1Char('0')) +
                             QStringLiteral("59") + d.serie + QString::number(numero).rightJustified(6, QLatin1Char('0')) +
                             QString::number(100000 + numero).right(6);
        d.chave = montaChave(base.left(2), base.mid(2, 4), base.mid(6, 14), base.mid(20, 2), base.mid(22, 3).toInt(), base.mid(25, 9).toLongLong(),
                             base.mid(34, 1).toInt(), base.mid(35, 8).toLongLong());
        double total = 0;
        for (const BlocoTx2 &pagamento : b.blocos)
            total += pagamento.valor(QStringLiteral("vMP_WA04")).toDouble();
        d.total = QString::number(total, 'f', 2);
        return d;
    }
    }
    if (d.chave.isEmpty()) {
        *erro = QStringLiteral("Chave de acesso não informada no TX2.");
        return std::nullopt;
    }
    if (!chaveValida(d.chave)) {
        *erro = QStringLiteral("Chave de acesso inválida: %1").arg(d.chave);
        return std::nullopt;
    }
    if (d.chave.mid(20, 2) != modeloFamilia && !(familia == FamiliaDocumento::NFCe && d.chave.mid(20, 2) == QLatin1String("55"))) {
        *erro = QStringLiteral("O modelo %1 da chave não é de %2.").arg(d.chave.mid(20, 2), QString::fromLatin1(dados(familia).nome));
        return std::nullopt;
    }
    d.modelo = d.chave.mid(20, 2);
    if (d.cnpj.isEmpty())
        d.cnpj = d.chave.mid(6, 14);
    if (d.numero.isEmpty())
        d.numero = QString::number(d.chave.mid(25, 9).toLongLong());
    if (d.serie.isEmpty())
        d.serie = QString::number(d.chave.mid(22, 3).toInt());
    return d;
}

QString GerenciadorDocumentosStandin::linhaEnvio(const DocumentoGerenciador &d) const
{
    const QString &s = m_delimitador;
    if (d.familia == FamiliaDocumento::NFSe)
        return QString::number(d.handle) + s + d.idIntegracao + s + d.numero + s + d.serie;
    // An MDF-e registered in contingency names its key first, as the manager answers it.
    if (d.familia == FamiliaDocumento::MDFe && d.cstat == QLatin1String("999"))
        return d.chave + s + d.cstat + s + d.motivo;
    return d.lote + s + d.chave + s + d.situacao + s + d.cstat + s + d.motivo;
}

QByteArray GerenciadorDocumentosStandin::envia(const Pedido &p)
{
    const QString vencido = certificadoVencido(p.cnpj);
    if (!vencido.isEmpty())
        return excecao(QStringLiteral("EspdManCertificadoException"), vencido);
    const QString tx2 = p.tem(QStringLiteral("arquivo")) ? p.valor(QStringLiteral("arquivo")) : QUrl::fromPercentEncoding(p.requisicao->body);
    // The synchronisation of the documents addressed to the company is a one-line batch of its own.
    if (p.familia == FamiliaDocumento::NFe && tx2.trimmed().compare(QLatin1String("Documento=dfe"), Qt::CaseInsensitive) == 0)
        return m_respostaSincronizacao.isEmpty() ? (QStringLiteral("137") + m_delimitador + QStringLiteral("Sincronismo OK") + m_delimitador).toUtf8()
                                                 : m_respostaSincronizacao;
    QString erro;
    const auto lote = leLoteTx2(tx2, &erro);
    if (!lote)
        return excecao(QStringLiteral("EspdManTx2Exception"), erro);
    QString numeroLote = lote->valorCabecalho(QStringLiteral("NumLote"));
    if (numeroLote.isNull())
        numeroLote = lote->valorCabecalho(QStringLiteral("idLote"));
    // The MDF-e batch number comes inside each document.
    if (numeroLote.isNull() && !lote->documentos.isEmpty())
        numeroLote = lote->documentos.first().valor(QStringLiteral("idLote"));
    // Every document is read before any is kept: a batch with one bad document is refused whole.
    QList<DocumentoGerenciador> lidos;
    for (const BlocoTx2 &b : lote->documentos) {
        auto d = documentoDoTx2(p.familia, *lote, b, p.cnpj, &erro);
        if (!d)
            return excecao(QStringLiteral("EspdManTx2Exception"), erro);
        const auto programado = desfechoPara(*d);
        if (programado && programado->tipo == DesfechoGerenciador::Tipo::Excecao)
            return excecao(programado->codigo, programado->motivo);
        // Unavailable or slow for this document: the batch fails as a whole and nothing is kept.
        if (programado && (programado->tipo == DesfechoGerenciador::Tipo::Indisponivel || programado->tipo == DesfechoGerenciador::Tipo::Lento)) {
            m_falhaDoEnvio = *programado;
            return QByteArray();
        }
        lidos.append(*d);
    }
    const QString modoAtual = m_modos.value(int(p.familia));
    QStringList linhas;
    for (DocumentoGerenciador d : lidos) {
        d.lote = numeroLote;
        d.tx2 = tx2;
        if (p.familia == FamiliaDocumento::NFSe) {
            const bool existe = std::any_of(m_documentos.cbegin(), m_documentos.cend(), [&](const DocumentoGerenciador &o) {
                return o.familia == FamiliaDocumento::NFSe && o.cnpj == d.cnpj && o.numero == d.numero && o.serie == d.serie;
            });
            if (existe) {
                linhas << QString::fromUtf8(excecao(QStringLiteral("EspdManNFSeJaExiste"),
                                                    QStringLiteral("Já existe uma NFS-e com rps(%1) e série(%2).").arg(d.numero, d.serie)));
                continue;
            }
        }
        // A document the manager already holds: a final one stays; one still open is replaced.
        qint64 handle = 0;
        for (const DocumentoGerenciador &o : std::as_const(m_documentos))
            if (!d.chave.isEmpty() && o.chave == d.chave)
                handle = o.handle;
        if (handle && situacaoFinal(m_documentos[handle].situacao)) {
            const DocumentoGerenciador &o = m_documentos[handle];
            linhas << o.lote + m_delimitador + o.chave + m_delimitador + QStringLiteral("REJEITADA") + m_delimitador + QStringLiteral("204") +
                          m_delimitador + QStringLiteral("Rejeicao: Duplicidade de ") + QString::fromLatin1(dados(d.familia).nome);
            continue;
        }
        d.handle = handle ? handle : m_proximoHandle++;
        const bool inutilizado = std::any_of(m_inutilizacoes.cbegin(), m_inutilizacoes.cend(), [&](const InutilizacaoGerenciador &i) {
            return i.familia == d.familia && i.cnpj == d.cnpj && i.serie.toInt() == d.serie.toInt() && d.numero.toLongLong() >= i.inicio &&
                   d.numero.toLongLong() <= i.fim;
        });
        const auto programado = desfechoPara(d);
        if (inutilizado)
            aplica(d, DesfechoGerenciador::rejeita(QStringLiteral("206"), QStringLiteral("Rejeicao: Numero ja inutilizado na Base de dados da SEFAZ")));
        else if (programado)
            aplica(d, *programado);
        else if (!lote->ignoraModo() && (modoAtual == QLatin1String("FSDA") || modoAtual == QLatin1String("CONTINGENCIA")))
            aplica(d, DesfechoGerenciador::fsda());
        else if (!lote->ignoraModo() && (modoAtual == QLatin1String("EPEC") || modoAtual == QLatin1String("DPEC")))
            aplica(d, DesfechoGerenciador::epec());
        else if (!lote->ignoraModo() && modoAtual == QLatin1String("OFFLINE")) {
            d.situacao = QStringLiteral("REGISTRADA");
            d.cstat = QStringLiteral("999");
            d.motivo = QStringLiteral("NFC-e emitida em contingencia OFFLINE");
        } else
            autoriza(d);
        m_documentos.insert(d.handle, d);
        linhas << linhaEnvio(d);
    }
    return linhas.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::enviaSat(const Pedido &p)
{
    // The SAT manager receives the whole TX2 percent-encoded, blanks as "+".
    QByteArray corpo = p.requisicao->body;
    corpo.replace('+', ' ');
    const QString tx2 = QUrl::fromPercentEncoding(corpo);
    QString erro;
    const auto lote = leLoteTx2(tx2, &erro);
    if (!lote)
        return excecao(QStringLiteral("EspdManTx2Exception"), erro);
    if (lote->documentos.size() != 1)
        return excecao(QStringLiteral("EspdManTx2Exception"), QStringLiteral("O SAT recebe um CF-e por vez."));
    auto d = documentoDoTx2(FamiliaDocumento::SAT, *lote, lote->documentos.first(), p.cnpj, &erro);
    if (!d)
        return excecao(QStringLiteral("EspdManTx2Exception"), erro);
    d->tx2 = tx2;
    d->handle = m_proximoHandle++;
    const auto programado = desfechoPara(*d);
    if (programado && programado->tipo == DesfechoGerenciador::Tipo::Excecao)
        return excecao(programado->codigo, programado->motivo);
    if (programado && programado->tipo == DesfechoGerenciador::Tipo::Rejeita) {
        d->situacao = QStringLiteral("REJEITADA");
        d->cstat = programado->codigo;
        d->motivo = programado->motivo;
    } else {
        autoriza(*d);
        d->cstat = QStringLiteral("06000");
        d->motivo = QStringLiteral("Emitido com sucesso");
    }
    m_documentos.insert(d->handle, *d);
    const QString &s = m_delimitador;
    return (d->protocolo + s + d->chave + s + d->cstat + s + d->motivo).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::consultaSat(const Pedido &p)
{
    const auto c = condicoes(p.valor(QStringLiteral("filtro")));
    QString id;
    if (c)
        for (const auto &[nome, valor] : *c)
            if (nome == QLatin1String("idintegracao"))
                id = valor;
    for (const DocumentoGerenciador &d : std::as_const(m_documentos)) {
        if (d.familia != FamiliaDocumento::SAT || id.isEmpty() || d.idIntegracao != id)
            continue;
        const bool cancelado = d.situacao == QLatin1String("CANCELADA");
        const QDateTime quando = cancelado ? d.cancelamento : d.autorizacao;
        const QString &s = m_delimitador;
        // key, integration id, SAT code, authority code, date, time, number, SAT series, total, description
        return (d.chave + s + d.idIntegracao + s + (cancelado ? QStringLiteral("07000") : d.cstat) + s +
                (cancelado ? QStringLiteral("101") : QStringLiteral("100")) + s + quando.toString(QStringLiteral("yyyy-MM-dd")) + s +
                quando.toString(QStringLiteral("HH:mm:ss")) + s + d.numero + s + d.serie + s + d.total + s +
                (cancelado ? QStringLiteral("Cupom cancelado") : d.motivo))
            .toUtf8();
    }
    return "Nenhum registro foi encontrado";
}

QString GerenciadorDocumentosStandin::valorCampo(const DocumentoGerenciador &d, const QString &campo, bool *conhecido) const
{
    *conhecido = true;
    const QString c = campo.trimmed().toLower();
    if (c == QLatin1String("nprotenvio") || c == QLatin1String("nprotocolo") || c == QLatin1String("protocolo"))
        return d.protocolo;
    if (c == QLatin1String("chave"))
        return d.chave;
    if (c == QLatin1String("cstat"))
        return d.cstat;
    if (c == QLatin1String("xmotivo") || c == QLatin1String("motivo"))
        return d.motivo;
    if (c == QLatin1String("situacao"))
        return d.situacao;
    if (c == QLatin1String("envemail"))
        return d.emailEnviado ? QStringLiteral("1") : QStringLiteral("0");
    if (c == QLatin1String("email") || c == QLatin1String("emailtomador"))
        return d.email;
    if (c == QLatin1String("dtcancelamento"))
        return data(d.cancelamento);
    if (c == QLatin1String("dtautorizacao"))
        return data(d.autorizacao);
    if (c == QLatin1String("nnf") || c == QLatin1String("numero") || c == QLatin1String("nct") || c == QLatin1String("nmdf") || c == QLatin1String("nrps"))
        return d.numero;
    if (c == QLatin1String("serie"))
        return d.serie;
    if (c == QLatin1String("nprotcanc"))
        return d.protocoloCancelamento;
    if (c == QLatin1String("dtencerramento"))
        return data(d.encerramento);
    if (c == QLatin1String("nprotenc"))
        return d.protocoloEncerramento;
    if (c == QLatin1String("nlote") || c == QLatin1String("lote"))
        return d.lote;
    if (c == QLatin1String("handle"))
        return QString::number(d.handle);
    if (c == QLatin1String("idintegracao"))
        return d.idIntegracao;
    if (c == QLatin1String("cnpj"))
        return d.cnpj;
    if (c == QLatin1String("modelo"))
        return d.modelo;
    if (c == QLatin1String("xmldestinatario") || c == QLatin1String("xmlcteautorizado") || c == QLatin1String("xml")) {
        const bool temXml = d.situacao == QLatin1String("AUTORIZADA") || d.situacao == QLatin1String("CANCELADA") ||
                            d.situacao == QLatin1String("ENCERRADA") || d.situacao == QLatin1String("DENEGADA");
        return temXml ? CdataAbre + xmlAutorizado(d) + CdataFecha : QString();
    }
    if (c == QLatin1String("xmlcancdestinatario") || c == QLatin1String("xmlctecancelamento"))
        return d.situacao == QLatin1String("CANCELADA") ? CdataAbre + xmlCancelamento(d) + CdataFecha : QString();
    *conhecido = false;
    return QString();
}

QByteArray GerenciadorDocumentosStandin::consulta(const Pedido &p)
{
    const QStringList campos = p.valor(QStringLiteral("Campos")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (campos.isEmpty())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Parâmetro Campos não informado."));
    const auto filtro = condicoes(p.valor(QStringLiteral("Filtro")));
    if (!filtro || filtro->isEmpty())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Filtro inválido: %1").arg(p.valor(QStringLiteral("Filtro"))));
    static const QStringList Filtraveis = {QStringLiteral("lote"), QStringLiteral("chave"), QStringLiteral("situacao"), QStringLiteral("handle"),
                                           QStringLiteral("idintegracao"), QStringLiteral("cnpj"), QStringLiteral("nrps"), QStringLiteral("serie")};
    QList<DocumentoGerenciador *> achados;
    for (DocumentoGerenciador &d : m_documentos) {
        if (d.familia != p.familia)
            continue;
        bool atende = true;
        for (const auto &[nome, valor] : *filtro) {
            if (!Filtraveis.contains(nome))
                return excecao(QStringLiteral("EspdManException"), QStringLiteral("Campo de filtro desconhecido: %1").arg(nome));
            bool conhecido = false;
            const QString campo = nome == QLatin1String("nrps") ? QStringLiteral("numero") : nome;
            if (valorCampo(d, campo, &conhecido).compare(valor, Qt::CaseInsensitive) != 0)
                atende = false;
        }
        if (atende)
            achados.append(&d);
    }
    if (p.valor(QStringLiteral("Ordem")).trimmed().toLower() == QLatin1String("handle desc"))
        std::reverse(achados.begin(), achados.end());
    const qsizetype inicio = std::max(0, p.valor(QStringLiteral("Inicio")).toInt());
    achados = achados.mid(std::min(inicio, achados.size()));
    if (const int limite = p.valor(QStringLiteral("Limite")).toInt(); limite > 0)
        achados = achados.mid(0, limite);
    QStringList linhas;
    for (DocumentoGerenciador *d : achados) {
        QStringList valores;
        for (const QString &campo : campos) {
            bool conhecido = false;
            valores << valorCampo(*d, campo, &conhecido);
            if (!conhecido)
                return excecao(QStringLiteral("EspdManException"), QStringLiteral("Campo desconhecido: %1").arg(campo.trimmed()));
        }
        linhas << valores.join(m_delimitador);
    }
    for (DocumentoGerenciador *d : achados)
        registraConsulta(*d);
    if (linhas.isEmpty() && p.familia == FamiliaDocumento::NFSe)
        return "Nenhum registro foi encontrado";
    return linhas.join(QStringLiteral("\r\n")).toUtf8();
}

DocumentoGerenciador *GerenciadorDocumentosStandin::documentoDoPedido(const Pedido &p)
{
    const QString chave = p.chave();
    const QString handle = p.valor(QStringLiteral("Handle"));
    for (DocumentoGerenciador &d : m_documentos) {
        if (d.familia != p.familia)
            continue;
        if (p.familia == FamiliaDocumento::NFSe) {
            const bool porHandle = !handle.isEmpty() && QString::number(d.handle) == handle.trimmed();
            const bool porId = p.tem(QStringLiteral("IDIntegracao")) && d.idIntegracao == p.valor(QStringLiteral("IDIntegracao"));
            const bool porRps = p.tem(QStringLiteral("NumRPS")) && d.numero == p.valor(QStringLiteral("NumRPS")) &&
                                d.serie == p.valor(QStringLiteral("SerieRPS"));
            if (porHandle || porId || porRps)
                return &d;
        } else if (!chave.isEmpty() && d.chave == chave) {
            return &d;
        }
    }
    return nullptr;
}

QByteArray GerenciadorDocumentosStandin::resolve(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("Handle")) : p.chave());
    const QString vencido = certificadoVencido(d->cnpj);
    if (!vencido.isEmpty())
        return excecao(QStringLiteral("EspdManCertificadoException"), vencido);
    const QString modoAtual = m_modos.value(int(d->familia));
    if (d->familia == FamiliaDocumento::NFSe && d->situacao == QLatin1String("ENVIADA") && !d->chaveManual.isEmpty()) {
        // The key entered by hand stands for the town's answer: the RPS is authorised with the protocol written then.
        d->situacao = QStringLiteral("AUTORIZADA");
        d->cstat = QStringLiteral("100");
        d->motivo = QStringLiteral("Autorizado o uso da NFS-e");
    } else if (d->situacao == QLatin1String("REGISTRADA")) {
        if (d->familia == FamiliaDocumento::NFCe && modoAtual == QLatin1String("OFFLINE"))
            return excecao(QStringLiteral("EspdManNFCeStandByException"),
                           QStringLiteral("A NFC-e está em contingência offline aguardando a transmissão."));
        // Back in normal mode the registered document goes to the authority.
        if (modoAtual == QLatin1String("Normal"))
            aplica(*d, desfechoPara(*d).value_or(DesfechoGerenciador::autoriza()));
    } else {
        registraConsulta(*d);
    }
    const QString &s = m_delimitador;
    return (d->chave + s + d->situacao + s + d->cstat + s + d->motivo).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::setaChave(const Pedido &p)
{
    if (p.familia != FamiliaDocumento::NFSe)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Chave manual só se aplica a NFS-e."));
    const QString numero = p.valor(QStringLiteral("NumRPS")).trimmed(), chave = p.valor(QStringLiteral("Chave")).trimmed();
    const QString protocolo = p.valor(QStringLiteral("Protocolo")).trimmed();
    const QDate dia = QDate::fromString(p.valor(QStringLiteral("DataAutorizacao")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (numero.isEmpty() || chave.size() < 8 || protocolo.isEmpty() || !dia.isValid())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("NumRPS, Chave, Protocolo e DataAutorizacao são obrigatórios."));
    int alterados = 0;
    for (DocumentoGerenciador &d : m_documentos)
        if (d.familia == FamiliaDocumento::NFSe && d.cnpj == p.cnpj && d.numero == numero && d.situacao == QLatin1String("REJEITADA")) {
            d.situacao = QStringLiteral("ENVIADA");
            d.protocolo = protocolo;
            d.autorizacao = QDateTime(dia, QTime(0, 0));
            d.chaveManual = chave;
            d.cstat.clear();
            d.motivo.clear();
            ++alterados;
        }
    return (QString::number(alterados) + m_delimitador + QStringLiteral("RPS alterado(s)")).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::descarta(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("Handle")) : p.chave());
    if (situacaoFinal(d->situacao))
        return excecao(QStringLiteral("EspdManException"),
                       QStringLiteral("Documento %1 não pode ser descartado (situação %2).").arg(d->chave.isEmpty() ? QString::number(d->handle) : d->chave, d->situacao));
    m_documentos.remove(d->handle);
    return "Documento descartado com sucesso.";
}

QByteArray GerenciadorDocumentosStandin::cancela(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    const QString &s = m_delimitador;
    if (p.familia == FamiliaDocumento::SAT) {
        if (!d)
            return naoEncontrado(p.familia, p.chave());
        if (d->situacao != QLatin1String("AUTORIZADA"))
            return (s + QStringLiteral("07007") + s + QStringLiteral("Cupom não pode ser cancelado (situação %1)").arg(d->situacao)).toUtf8();
        d->situacao = QStringLiteral("CANCELADA");
        d->cancelamento = QDateTime::currentDateTime();
        d->protocoloCancelamento = novoProtocolo();
        return (d->protocoloCancelamento + s + QStringLiteral("07000") + s + QStringLiteral("Cupom cancelado com sucesso")).toUtf8();
    }
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("NumRPS")) : p.chave());
    const QString nome = QString::fromLatin1(dados(d->familia).nome);
    const QString justificativa = p.valor(QStringLiteral("Justificativa")).trimmed();
    if (d->situacao == QLatin1String("CANCELADA"))
        return (s + QStringLiteral("218") + s + QStringLiteral("Rejeicao: %1 ja esta cancelada na base de dados da SEFAZ").arg(nome)).toUtf8();
    if (d->situacao != QLatin1String("AUTORIZADA"))
        return (s + QStringLiteral("580") + s + QStringLiteral("Rejeicao: O evento exige uma %1 autorizada").arg(nome)).toUtf8();
    if (d->familia != FamiliaDocumento::NFSe && justificativa.size() < 15)
        return (s + QStringLiteral("255") + s + QStringLiteral("Rejeicao: Justificativa com menos de 15 caracteres")).toUtf8();
    d->situacao = QStringLiteral("CANCELADA");
    d->cancelamento = QDateTime::currentDateTime();
    d->protocoloCancelamento = novoProtocolo();
    d->eventos << QStringLiteral("110111|1|") + d->protocoloCancelamento + QLatin1Char('|') + justificativa;
    const QString codigo = d->familia == FamiliaDocumento::NFSe ? QStringLiteral("101") : QStringLiteral("135");
    const QString mensagem = d->familia == FamiliaDocumento::NFSe ? QStringLiteral("Cancelamento de NFS-e homologado")
                                                                   : QStringLiteral("Evento registrado e vinculado a ") + nome;
    return (d->protocoloCancelamento + s + codigo + s + mensagem).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::evento(const Pedido &p)
{
    if (p.familia != FamiliaDocumento::MDFe)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Evento não disponível para este documento."));
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.chave());
    const QString &s = m_delimitador;
    if (d->situacao != QLatin1String("AUTORIZADA"))
        return (s + QStringLiteral("580") + s + QStringLiteral("Rejeicao: O evento exige um MDF-e autorizado")).toUtf8();
    const QString protocolo = novoProtocolo();
    const QString sequencia = p.valor(QStringLiteral("SequenciaEvento"));
    if (p.operacao == QLatin1String("encerra")) {
        d->situacao = QStringLiteral("ENCERRADA");
        d->encerramento = QDateTime::currentDateTime();
        d->protocoloEncerramento = protocolo;
        d->eventos << QStringLiteral("110112|") + sequencia + QLatin1Char('|') + protocolo + QLatin1Char('|') +
                          p.valor(QStringLiteral("CodMunicipioEncerramento"));
    } else {
        if (p.valor(QStringLiteral("NomeCondutor")).isEmpty() || soDigitos(p.valor(QStringLiteral("CPFCondutor"))).size() != 11)
            return (s + QStringLiteral("225") + s + QStringLiteral("Rejeicao: Nome e CPF do condutor são obrigatórios")).toUtf8();
        // Each inclusion is an event of its own: a sequence used before is the authority's duplicity.
        const QString usado = QStringLiteral("110114|") + sequencia + QLatin1Char('|');
        if (sequencia.isEmpty() || std::any_of(d->eventos.cbegin(), d->eventos.cend(), [&usado](const QString &e) { return e.startsWith(usado); }))
            return (s + QStringLiteral("573") + s + QStringLiteral("Rejeicao: Duplicidade de evento")).toUtf8();
        d->eventos << QStringLiteral("110114|") + sequencia + QLatin1Char('|') + protocolo + QLatin1Char('|') + p.valor(QStringLiteral("NomeCondutor")) +
                          QLatin1Char(';') + p.valor(QStringLiteral("CPFCondutor"));
    }
    return (protocolo + s + QStringLiteral("135") + s + QStringLiteral("Evento registrado e vinculado a MDF-e")).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::email(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("Handle")) : p.chave());
    EmailGerenciador e;
    e.familia = p.familia;
    e.documento = p.familia == FamiliaDocumento::NFSe ? QString::number(d->handle) : d->chave;
    e.para = p.valor(p.familia == FamiliaDocumento::NFSe ? QStringLiteral("EmailTomador") : QStringLiteral("EmailDestinatario")).trimmed();
    e.cc = p.valor(QStringLiteral("EmailCC"));
    e.cco = p.valor(QStringLiteral("EmailCCo"));
    e.assunto = p.valor(QStringLiteral("Assunto"));
    e.texto = p.valor(QStringLiteral("Texto"));
    e.anexaPdf = p.valor(QStringLiteral("AnexaPDF"));
    if (e.para.isEmpty() || !e.para.contains(QLatin1Char('@')))
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Destinatário do e-mail inválido: %1").arg(e.para));
    m_emails.append(e);
    d->emailEnviado = true;
    d->email = e.para;
    return QStringLiteral("E-mail enviado com sucesso para %1").arg(e.para).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::inutiliza(const Pedido &p)
{
    InutilizacaoGerenciador i;
    i.familia = p.familia;
    i.cnpj = soDigitos(p.valor(QStringLiteral("CNPJ")));
    i.ano = p.valor(QStringLiteral("Ano")).trimmed();
    i.serie = p.valor(QStringLiteral("Serie")).trimmed();
    const bool cte = p.familia == FamiliaDocumento::CTe;
    bool okInicio = false, okFim = false;
    i.inicio = p.valor(cte ? QStringLiteral("CTIni") : QStringLiteral("NFIni")).trimmed().toLongLong(&okInicio);
    i.fim = p.valor(cte ? QStringLiteral("CTFin") : QStringLiteral("NFFin")).trimmed().toLongLong(&okFim);
    i.justificativa = p.valor(QStringLiteral("Justificativa")).trimmed();
    const QString &s = m_delimitador;
    if (i.cnpj.size() != 14 || i.ano.size() != 2 || i.serie.isEmpty() || !okInicio || !okFim || i.inicio <= 0 || i.fim < i.inicio)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Dados da inutilização inválidos (CNPJ, Ano, Serie e faixa de números)."));
    if (i.justificativa.size() < 15)
        return (s + QStringLiteral("255") + s + QStringLiteral("Rejeicao: Justificativa com menos de 15 caracteres")).toUtf8();
    const bool usado = std::any_of(m_documentos.cbegin(), m_documentos.cend(), [&](const DocumentoGerenciador &d) {
        return d.familia == i.familia && d.cnpj == i.cnpj && d.serie.toInt() == i.serie.toInt() && d.numero.toLongLong() >= i.inicio &&
               d.numero.toLongLong() <= i.fim;
    });
    if (usado)
        return (s + QStringLiteral("241") + s + QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado")).toUtf8();
    const bool jaInutilizado = std::any_of(m_inutilizacoes.cbegin(), m_inutilizacoes.cend(), [&](const InutilizacaoGerenciador &o) {
        return o.familia == i.familia && o.cnpj == i.cnpj && o.serie.toInt() == i.serie.toInt() && i.inicio <= o.fim && o.inicio <= i.fim;
    });
    if (jaInutilizado)
        return (s + QStringLiteral("256") + s + QStringLiteral("Rejeicao: Um numero da faixa ja esta inutilizado na Base de dados da SEFAZ")).toUtf8();
    i.protocolo = novoProtocolo();
    m_inutilizacoes.append(i);
    return (i.protocolo + s + QStringLiteral("102") + s + QStringLiteral("Inutilizacao de numero homologado")).toUtf8();
}

QString GerenciadorDocumentosStandin::xmlAutorizado(const DocumentoGerenciador &d) const
{
    if (m_xmls.contains(d.chave))
        return QString::fromUtf8(m_xmls.value(d.chave));
    struct Nomes
    {
        const char *raiz, *documento, *info, *prefixo, *numero, *protocolo, *chave, *total, *ns;
    };
    const Nomes n = d.familia == FamiliaDocumento::CTe
                        ? Nomes{"cteProc", "CTe", "infCte", "CTe", "nCT", "protCTe", "chCTe", "vTPrest", "http://www.portalfiscal.inf.br/cte"}
                    : d.familia == FamiliaDocumento::MDFe
                        ? Nomes{"mdfeProc", "MDFe", "infMDFe", "MDFe", "nMDF", "protMDFe", "chMDFe", "vCarga", "http://www.portalfiscal.inf.br/mdfe"}
                        : Nomes{"nfeProc", "NFe", "infNFe", "NFe", "nNF", "protNFe", "chNFe", "vNF", "http://www.portalfiscal.inf.br/nfe"};
    const QString versao = d.familia == FamiliaDocumento::MDFe ? QStringLiteral("3.00") : QStringLiteral("4.00");
    const auto e = [](const char *tag, const QString &valor) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xmlEscapado(valor));
    };
    return QStringLiteral("<%1 xmlns=\"%2\" versao=\"%3\"><%4><%5 Id=\"%6%7\" versao=\"%3\"><ide>")
               .arg(QLatin1String(n.raiz), QLatin1String(n.ns), versao, QLatin1String(n.documento), QLatin1String(n.info), QLatin1String(n.prefixo),
                    d.chave) +
           e("cUF", d.chave.left(2)) + e("mod", d.modelo) + e("serie", d.serie) + e(n.numero, d.numero) + e("tpEmis", d.chave.mid(34, 1)) +
           QStringLiteral("</ide><emit>") + e("CNPJ", d.cnpj) + QStringLiteral("</emit><total>") + e(n.total, d.total) +
           QStringLiteral("</total></%1></%2><%3 versao=\"%4\"><infProt>").arg(QLatin1String(n.info), QLatin1String(n.documento), QLatin1String(n.protocolo), versao) +
           e("tpAmb", QString::number(m_ambiente)) + e(n.chave, d.chave) + e("dhRecbto", d.autorizacao.toString(Qt::ISODate)) + e("nProt", d.protocolo) +
           e("cStat", d.cstat) + e("xMotivo", d.motivo) + QStringLiteral("</infProt></%1></%2>").arg(QLatin1String(n.protocolo), QLatin1String(n.raiz));
}

QString GerenciadorDocumentosStandin::xmlCancelamento(const DocumentoGerenciador &d) const
{
    const char *raiz = d.familia == FamiliaDocumento::CTe ? "procEventoCTe" : d.familia == FamiliaDocumento::MDFe ? "procCancMDFe" : "procCancNFe";
    return QStringLiteral("<%1 versao=\"4.00\"><chave>%2</chave><nProt>%3</nProt><nProtCanc>%4</nProtCanc><dhCanc>%5</dhCanc></%1>")
        .arg(QLatin1String(raiz), d.chave, d.protocolo, d.protocoloCancelamento, d.cancelamento.toString(Qt::ISODate));
}

QByteArray GerenciadorDocumentosStandin::xml(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.chave());
    if (!situacaoFinal(d->situacao))
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Documento %1 não autorizado (situação %2).").arg(d->chave, d->situacao));
    return xmlAutorizado(*d).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::imprime(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("NumRPS")) : p.chave());
    const QString identificacao = d->familia == FamiliaDocumento::NFSe ? QStringLiteral("RPS%1-%2").arg(d->numero, d->serie) : d->chave;
    if (p.valor(QStringLiteral("Url")).trimmed() == QLatin1String("1")) {
        if (!m_enderecoForcado.isEmpty())
            return m_enderecoForcado;
        return urlArquivo(identificacao + QStringLiteral(".pdf"), "application/pdf", pdfDocumento(*d, identificacao)).toUtf8();
    }
    ImpressaoGerenciador i{d->familia, identificacao, p.valor(QStringLiteral("Impressora")), p.valor(QStringLiteral("quantidade")),
                           p.valor(QStringLiteral("TextoLivre"))};
    // The SAT manager reads its query as a form: a blank comes as "+".
    if (d->familia == FamiliaDocumento::SAT)
        i.impressora.replace(QLatin1Char('+'), QLatin1Char(' '));
    m_impressoes.append(i);
    return QStringLiteral("Documento %1 enviado para a impressora %2").arg(identificacao, i.impressora.isEmpty() ? QStringLiteral("padrão") : i.impressora).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::printManager(const Pedido &p)
{
    const QString visao = p.valor(QStringLiteral("Visao")).toLower();
    Pedido doc = p;
    doc.familia = visao == QLatin1String("tspdnfe") ? FamiliaDocumento::NFe : FamiliaDocumento::NFCe;
    DocumentoGerenciador *d = documentoDoPedido(doc);
    if (!d)
        return naoEncontrado(doc.familia, p.chave());
    m_impressoes.append({d->familia, d->chave, QStringLiteral("PrintManager"), QStringLiteral("1"), QString()});
    return QStringLiteral("Documento %1 enviado ao PrintManager").arg(d->chave).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::status(const Pedido &p) const
{
    const QString vencido = certificadoVencido(p.cnpj);
    if (!vencido.isEmpty())
        return vencido.toUtf8();
    const QString modoAtual = m_modos.value(int(p.familia));
    const bool contingenciaSvc = modoAtual.startsWith(QLatin1String("SVC")) || modoAtual == QLatin1String("SCAN");
    // Every value after "SCAN=" and "NORMAL=" starts after 13 blanks: the readers skip from 3 to 13
    // characters there (see the README).
    const QString margem(13, QLatin1Char(' '));
    const QString ambiente = m_ambiente == 1 ? QStringLiteral("Produção") : QStringLiteral("Homologação");
    const QString scan = QStringLiteral("SCAN=") + margem + (contingenciaSvc ? QStringLiteral("Ativo") : QStringLiteral("Inativo"));
    const QString normal = QStringLiteral("NORMAL=") + margem + m_sefaz;
    qsizetype quantos = 0;
    for (const DocumentoGerenciador &d : m_documentos)
        quantos += d.familia == p.familia ? 1 : 0;
    QStringList linhas = {QStringLiteral("AMBIENTE=") + ambiente, QStringLiteral("MODOATUAL=") + modoAtual};
    // The NFC-e readers take the mode up to "NORMAL=": that server writes an empty "NORMAL=" after it.
    if (p.familia == FamiliaDocumento::NFCe || p.familia == FamiliaDocumento::SAT)
        linhas << QStringLiteral("NORMAL=");
    linhas << scan << normal << QStringLiteral("[Estatística]") << QStringLiteral("Documentos=%1").arg(quantos);
    return linhas.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::modoOuConfiguracao(const Pedido &p)
{
    const int f = int(p.familia);
    if (p.tem(QStringLiteral("GETVENCIMENTOCERTIFICADO"))) {
        const QString cnpj = p.tem(QStringLiteral("CNPJ")) ? soDigitos(p.valor(QStringLiteral("CNPJ"))) : p.cnpj;
        const auto it = m_vencimentos.constFind(cnpj);
        return it == m_vencimentos.cend() ? QByteArray() : it->toString(FormatoData).toUtf8();
    }
    if (p.tem(QStringLiteral("ImprimirUnidadeTributada"))) {
        m_imprimeUnidadeTributada = p.valor(QStringLiteral("ImprimirUnidadeTributada")).trimmed() == QLatin1String("1");
        return (QStringLiteral("1") + m_delimitador + QStringLiteral("Configuração alterada")).toUtf8();
    }
    if (p.tem(QStringLiteral("Modo")) && !p.valor(QStringLiteral("Modo")).trimmed().isEmpty()) {
        const QString pedido = p.valor(QStringLiteral("Modo"));
        const auto canonico = modoCanonico(pedido);
        if (!canonico)
            return excecao(QStringLiteral("EspdManException"), QStringLiteral("Modo de operação inválido: %1").arg(pedido));
        m_modos.insert(f, *canonico);
        return (QStringLiteral("1") + m_delimitador + QStringLiteral("Modo de operação alterado para ") + *canonico).toUtf8();
    }
    // "GetConfig=1", "getconfig" or nothing: the configuration.
    const QString modoAtual = m_modos.value(f);
    const QString nomeModo = p.familia == FamiliaDocumento::CTe ? QStringLiteral("MODOOPERACAO") : QStringLiteral("ModoOperacao");
    return QStringList{QStringLiteral("NumeroAutomatico=") + (m_numeroAutomatico.value(f) ? QStringLiteral("1") : QStringLiteral("0")),
                       nomeModo + QLatin1Char('=') + modoAtual.toUpper(), QStringLiteral("AMBIENTE=") + QString::number(m_ambiente)}
        .join(QStringLiteral("\r\n"))
        .toUtf8();
}

QByteArray GerenciadorDocumentosStandin::exportaXml(const Pedido &p)
{
    if (p.familia != FamiliaDocumento::NFSe)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Exportação disponível apenas para NFS-e."));
    const QDate de = QDate::fromString(p.valor(QStringLiteral("DtInicial")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(p.valor(QStringLiteral("DtFinal")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString cnpj = soDigitos(p.valor(QStringLiteral("CNPJ")));
    if (!de.isValid() || !ate.isValid() || cnpj.isEmpty())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Período (DtInicial, DtFinal) ou CNPJ inválido."));
    const qint64 nIni = p.valor(QStringLiteral("NInicial")).toLongLong();
    const qint64 nFim = p.valor(QStringLiteral("NFinal")).toLongLong();
    QString xml = QStringLiteral("<ListaNfse>");
    for (const DocumentoGerenciador &d : std::as_const(m_documentos)) {
        const QDate dia = d.autorizacao.date();
        const qint64 n = d.numero.toLongLong();
        if (d.familia != FamiliaDocumento::NFSe || d.cnpj != cnpj || dia < de || dia > ate || (nIni > 0 && n < nIni) || (nFim > 0 && n > nFim))
            continue;
        xml += QStringLiteral("<Nfse><Numero>%1</Numero><Serie>%2</Serie><Protocolo>%3</Protocolo><Situacao>%4</Situacao></Nfse>")
                   .arg(xmlEscapado(d.numero), xmlEscapado(d.serie), d.protocolo, d.situacao);
    }
    xml += QStringLiteral("</ListaNfse>");
    const QString nome = QStringLiteral("nfse-%1-%2-%3.xml").arg(cnpj, de.toString(QStringLiteral("yyyyMMdd")), ate.toString(QStringLiteral("yyyyMMdd")));
    return urlArquivo(nome, "application/xml", xml.toUtf8()).toUtf8();
}

} // namespace korva::standins
