/*
 * Checks an invoice's access key against the documents addressed to the company and, when it finds
 * none, asks the document manager to synchronise and looks once more. verificaChaveAcessoSefaz
 * starts with the lookup and sincronizaDocumentosSefaz with the synchronisation; both run through
 * executa, which turns exceptions into a text in the result. The two outside calls are passed in
 * as functions, which portasConsultaChave builds for real use. Each step is stored in the result
 * and, if a progress function is set, reported at once. The result also carries the key's
 * situation and the synchronisation flag, which the caller passes in again for the next check.
 */
#include "entry_invoice/core/ChaveAcessoNota.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/soap/SoapClient.h"
#include "soap_interfaces/HttpRio.h"

#include <QDate>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace korva::entry_invoice {

using db::ParamType;
using db::Params;

namespace {

bool nulo(const QVariant &v)
{
    return v.isNull() || !v.isValid();
}

} // namespace

// Accepts a date, a date-time or a text and returns an invalid date for anything else, so callers
// have to test isValid().
QDate dataDoValor(const QVariant &v)
{
    if (nulo(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    for (const char *formato : {"yyyy-MM-dd", "dd/MM/yyyy", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        // The text is cut to the length of the format, so trailing text does not matter:
        // "2024-03-05 10:20:30" is cut to "2024-03-05", matches the first format and loses its
        // time.
        const QDateTime d = QDateTime::fromString(t.left(QString::fromLatin1(formato).size()), QString::fromLatin1(formato));
        if (d.isValid())
            return d.date();
    }
    return {};
}

namespace {

const QString kAutorizada = QStringLiteral("AUTORIZADA");
const QString kNaoLocalizada = QStringLiteral("NÃO LOCALIZADA");

// Builds a step for the status label. The callers pass icons 1 and 0 for an authorised invoice, 0
// and 1 for a failure, and leave both at -1 for steps that only carry text.
PassoConsulta rotulo(const QString &texto, CorRotulo cor, int ok = -1, int erro = -1, bool visivel = true)
{
    PassoConsulta p;
    p.texto = texto;
    p.cor = cor;
    p.iconeOk = ok;
    p.iconeErro = erro;
    p.rotuloVisivel = visivel;
    return p;
}

PassoConsulta mensagem(const QString &texto)
{
    PassoConsulta p;
    p.tipo = PassoConsulta::Tipo::Mensagem;
    p.texto = texto;
    return p;
}

// One chain of the check: the lookup and the request may call each other once; the flag bounds it.
class Cadeia
{
public:
    // Only references are kept, so the input, the functions and the result must outlive the chain.
    // Both entry points create it as a local inside executa's call, where they do.
    Cadeia(const EntradaConsultaChave &e, const PortasConsultaChave &portas, ResultadoConsultaChave &r) : m_e(e), m_portas(portas), m_r(r) {}

    // Looks the key up and records its situation: "N" for authorised, otherwise the situation as
    // received, or "NÃO LOCALIZADA" when there are no rows even after synchronising.
    void consulta()
    {
        const auto [inicio, fim] = periodoConsultaChave(m_e.dataEntrada, m_e.dataEmissao);
        const soap_interfaces::NFeStructArray linhas =
            m_portas.consulta(m_e.parametros.grupo, m_e.parametros.cnpj, inicio, fim, 50, condicaoConsultaChave(m_e.chave));
        m_r.consultou = true;
        if (linhas.empty()) {
            // With the flag at 0, an empty lookup goes to sincroniza, which sets it to 1 and may
            // come back here. A second empty lookup then takes the path below, so the two methods
            // cannot call each other endlessly.
            if (m_r.sincronizaTecnoSpeed == 0) {
                sincroniza();
                return;
            }
            passo(rotulo(QStringLiteral("Nota não localizada na SEFAZ! Tente a opção Sincronizar!"), CorRotulo::Vermelho, 0, 1));
            passo(mensagem(QStringLiteral("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
                                          "Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
                                          "\"Sincronizar com SEFAZ\" e repita a operação! ")));
            m_r.erroChaveAcessoSefaz = kNaoLocalizada;
            // Back to 0, so that a later check starting from this result may synchronise again.
            m_r.sincronizaTecnoSpeed = 0;
            return;
        }
        const QString chave = m_e.chave.trimmed();
        // There is no break after a match: if the key occurs in more than one row, each one adds
        // its steps and the last one decides the situation.
        for (const soap_interfaces::NFeStruct &l : linhas) {
            if (l.chave.trimmed() != chave)
                continue;
            if (l.situacao == kAutorizada) {
                passo(rotulo(QString(), CorRotulo::Padrao, 1, 0, false));
                m_r.erroChaveAcessoSefaz = QStringLiteral("N");
            } else {
                passo(rotulo(QStringLiteral("Nota Cancelada na SEFAZ!"), CorRotulo::Vermelho, 0, 1));
                m_r.erroChaveAcessoSefaz = l.situacao;
                passo(mensagem(QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra ") + l.situacao +
                               QStringLiteral(" na SEFAZ! Por favor, verifique!")));
            }
        }
    }

    // Asks the document manager to fetch new documents and, depending on its reply, repeats the
    // lookup. It is reached from an empty lookup or directly from sincronizaDocumentosSefaz.
    void sincroniza()
    {
        passo(rotulo(QString(), CorRotulo::Padrao, 0, 0, true));
        exigeParametros();
        // Set before the request, so that if the request throws, the result already says "NÃO
        // LOCALIZADA", which situacaoChaveImpedeGravacao treats as blocking.
        m_r.erroChaveAcessoSefaz = kNaoLocalizada;
        passo(rotulo(QStringLiteral("Enviando solicitação a Sefaz...(esse processo demora um pouco)"), CorRotulo::Preto));
        const QString resposta = m_portas.sincroniza(m_e.parametros.endereco() + CaminhoSincronizacao, m_e.parametros.cookie(), corpoSincronizacao());
        // Must come before consulta() below, which would otherwise synchronise again on an empty
        // lookup. If the request throws, this line is not reached and the flag keeps its old
        // value.
        m_r.sincronizaTecnoSpeed = 1;
        const RespostaSincronizacao a = analisaRespostaSincronizacao(resposta, m_e.parametros.delimitador);
        passo(rotulo(a.texto, a.cor, a.iconeErro ? 0 : -1, a.iconeErro ? 1 : -1));
        if (a.consultaDeNovo)
            consulta();
    }

    // Shows the loader's warning as a step and then throws; executa catches the exception and
    // stores its message as the failure.
    void exigeParametros()
    {
        if (m_e.parametros.completo())
            return;
        passo(rotulo(m_e.parametros.aviso, CorRotulo::Vermelho));
        throw core::Exception(erroParametrosEDoc(m_e.parametros));
    }

private:
    void passo(const PassoConsulta &p)
    {
        // Stored first and then reported, so the result holds the complete sequence even without a
        // progress function.
        m_r.passos << p;
        if (m_portas.progresso)
            m_portas.progresso(p);
    }
    const EntradaConsultaChave &m_e;
    const PortasConsultaChave &m_portas;
    ResultadoConsultaChave &m_r;
};

template<typename F>
ResultadoConsultaChave executa(const EntradaConsultaChave &e, const QString &situacaoAtual, F &&f)
{
    ResultadoConsultaChave r;
    // The result starts from the caller's current situation and flag, so a check that does
    // nothing, such as one on a malformed key, gives them back unchanged.
    r.erroChaveAcessoSefaz = situacaoAtual;
    r.sincronizaTecnoSpeed = e.sincronizaTecnoSpeed;
    // An exception ends the chain but not the result: steps, situation and flag set before it are
    // kept and returned with the failure text.
    try {
        f(r);
    } catch (const core::Error &erro) {
        r.falha = erro.message();
    } catch (const std::exception &erro) {
        r.falha = QString::fromUtf8(erro.what());
    }
    return r;
}

} // namespace

bool chaveAcessoEditavel(db::Connection &c, const QVariant &idModeloEfd, const QVariant &imprimeNota)
{
    // A null imprimeNota converts to 0 and therefore does not stop the key from being editable; a
    // missing model does.
    if (nulo(idModeloEfd) || imprimeNota.toInt() != 0)
        return false;
    const QVariant eletronico = c.scalar(QStringLiteral("SELECT ELETRONICO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = :ID"),
                                         Params{}.set(QStringLiteral("ID"), idModeloEfd.toDouble(), ParamType::Float));
    return !nulo(eletronico) && eletronico.toInt() == 1;
}

bool consultaChaveAcessoAtiva(db::Connection &c, const QString &codigoModelo, const QVariant &codigoEmpresa)
{
    // For any other model the parameter is not even queried.
    if (codigoModelo != QLatin1String("55"))
        return false;
    // A null parameter counts as 0, which leaves the check switched off.
    const QVariant v = c.scalar(QStringLiteral("SELECT COALESCE(CONSULTA_CHAVE_ACESSO_SEFAZ, 0) FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                Params{}.set(QStringLiteral("E"), codigoEmpresa.toDouble(), ParamType::Float));
    return v.toDouble() > 0;
}

bool chaveConsultavel(const QString &chave)
{
    return fiscal::formatoChaveAcesso(chave.trimmed());
}

QString condicaoConsultaChave(const QString &chave)
{
    // Only ever called with a key of digits and upper-case letters; trimmed so that no blank reaches the condition.
    return QStringLiteral(" chave like '") + chave.trimmed() + QLatin1Char('\'');
}

// Gives the search period as start and end in dd/MM/yyyy. With both dates it runs from issue to
// entry; otherwise it covers the 15 days up to the entry date, so an entry on 20/03/2024 without
// an issue date gives 05/03/2024 to 20/03/2024.
std::pair<QString, QString> periodoConsultaChave(const QVariant &dataEntrada, const QVariant &dataEmissao)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QDate entrada = dataDoValor(dataEntrada);
    const QDate emissao = dataDoValor(dataEmissao);
    if (entrada.isValid() && emissao.isValid())
        return {emissao.toString(formato), entrada.toString(formato)};
    // An empty entry date counts as the date type's zero date.
    const QDate fim = entrada.isValid() ? entrada : QDate(1899, 12, 30);
    return {fim.addDays(-15).toString(formato), fim.toString(formato)};
}

QString ParametrosEDoc::endereco() const
{
    const QString h = host.trimmed();
    const bool comEsquema = h.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) || h.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return (comEsquema ? h : QStringLiteral("http://") + h) + QLatin1Char(':') + porta.trimmed();
}

QByteArray ParametrosEDoc::cookie() const
{
    return (QStringLiteral("ManagerAPIWeb=cnpj=") + cnpj + QStringLiteral("&grupo=") + grupo + QStringLiteral("&usuario=") + usuario +
            QStringLiteral("&senha=") + senha + QLatin1Char(';'))
        .toUtf8();
}

ParametrosEDoc carregaParametrosEDoc(db::Connection &c, const QVariant &codigoEmpresa)
{
    // The left join still returns the company's CGC when it has no parameter row, so the error
    // text can name the CNPJ. In that case all six parameters are null and the warning that
    // remains is the last one, for the delimiter.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_USUARIO, P.XML_SENHA, P.EDOC_DELIMITADOR, E.CGC "
                       "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                       " WHERE E.CODIGO_EMPRESA = :EMPRESA"),
        Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa.toDouble(), ParamType::Float));
    const auto valor = [&](const char *coluna) { return r.isEmpty() ? QVariant() : r.value(0, QString::fromLatin1(coluna)); };
    ParametrosEDoc p;
    const struct
    {
        const char *coluna;
        QString *destino;
        const char *aviso;
    } campos[] = {{"XML_HOST", &p.host, "Atenção! Host não configurado!"},          {"XML_PORTA", &p.porta, "Atenção! Porta não configurada!"},
                  {"XML_GRUPO", &p.grupo, "Atenção! Grupo não configurado!"},        {"XML_USUARIO", &p.usuario, "Atenção! Usuario não configurado!"},
                  {"XML_SENHA", &p.senha, "Atenção! Senha não configurada!"},        {"EDOC_DELIMITADOR", &p.delimitador, "Atenção! Delimitador não configurado!"}};
    for (const auto &campo : campos) {
        const QVariant v = valor(campo.coluna);
        if (nulo(v))
            p.aviso = QString::fromUtf8(campo.aviso); // a later one replaces an earlier one
        else
            *campo.destino = v.toString();
    }
    // The cookie and the lookup both use the CNPJ in this form, without its punctuation.
    p.cnpj = fiscal::documentoSemMascara(valor("CGC").toString());
    return p;
}

QString erroParametrosEDoc(const ParametrosEDoc &p)
{
    return QStringLiteral("Atenção! Host não configurado para CNPJ ") + p.cnpj;
}

QByteArray corpoSincronizacao()
{
    // Only the value is encoded, so its inner equals sign does not look like a second form field:
    // the body is "arquivo=Documento%3Ddfe".
    return "arquivo=" + QUrl::toPercentEncoding(QStringLiteral("Documento=dfe"));
}

// Classifies the reply by the first pattern it contains, in the order tested. Codes are searched
// together with the delimiter: with "|" as delimiter, "138|" matches while "1380" does not. Only
// the replies for 138 and 137 lead to another lookup.
RespostaSincronizacao analisaRespostaSincronizacao(const QString &resposta, const QString &d)
{
    RespostaSincronizacao a;
    if (resposta.contains(QStringLiteral("138") + d)) {
        a.texto = QStringLiteral("Existem mais documentos, por favor repita a operação.");
        a.consultaDeNovo = true;
    } else if (resposta.contains(QStringLiteral("137") + d)) {
        a.texto = QStringLiteral("Sincronismo OK. Não existem mais documentos para sincronizar.");
        a.cor = CorRotulo::Azul;
        a.consultaDeNovo = true;
    } else if (resposta.contains(QStringLiteral("656") + d)) {
        a.texto = QStringLiteral("Consumo indevido, tente mais tarde.");
    } else if (resposta.contains(QStringLiteral("EXCEPTION"))) {
        // Removes only this exact prefix, so an authentication error shows just its message, while
        // any other exception text is shown whole.
        a.texto = QString(resposta).remove(QStringLiteral("EXCEPTION,EspdAPIWebAuthenticationException,"));
        a.iconeErro = true;
    } else {
        // The delimiter is turned into line breaks for display. An empty one has to be excluded,
        // because replacing an empty string would insert a break between all the characters.
        a.texto = d.isEmpty() ? resposta : QString(resposta).replace(d, QStringLiteral("\r"));
        a.iconeErro = true;
    }
    return a;
}

// The situation "N", which consulta stores for an authorised key, does not block saving.
bool situacaoChaveImpedeGravacao(const QString &situacao)
{
    const QString s = situacao.trimmed();
    return s == QLatin1String("CANCELADA") || s == kNaoLocalizada;
}

QString retornaSituacaoNfe(db::Connection &c, double sequencialNotaEntrada)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT N.SITUACAO FROM KORVA_NFE.NOTA_FISCAL N, KORVA_MAT.NOTA_ENTRADA NF "
                                                   " WHERE N.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND NF.SEQUENCIAL_NOTA_ENTRADA = :S"),
                                    Params{}.set(QStringLiteral("S"), sequencialNotaEntrada, ParamType::Float));
    // "D" stands for an entry without a linked invoice; a linked one whose situation is null gives
    // an empty text instead.
    if (r.isEmpty())
        return QStringLiteral("D");
    return r.value(0, 0).toString();
}

// Builds the two functions that reach the outside. Both wait for their answer within the given
// time limit, and an exception they throw ends up in executa.
PortasConsultaChave portasConsultaChave(int tempoLimiteMs, const QString &enderecoServicoXml)
{
    PortasConsultaChave p;
    auto rio = std::make_shared<soap_interfaces::HttpRio>();
    soap::ClientOptions opcoes = rio->options();
    opcoes.timeoutMs = tempoLimiteMs;
    rio->setOptions(opcoes);
    // The lambda holds the shared pointer, which keeps the transport and its timeout alive for as
    // long as the function exists; the proxy only receives the raw pointer.
    p.consulta = [rio, enderecoServicoXml](const QString &grupo, const QString &cnpj, const QString &inicio, const QString &fim, int limite,
                                            const QString &condicao) {
        const std::shared_ptr<soap_interfaces::ITVQ> proxy = soap_interfaces::OpenTvqProxy(false, enderecoServicoXml, rio.get());
        return proxy->ConsultaNotasDestinadas(grupo, cnpj, inicio, fim, limite, condicao);
    };
    p.sincroniza = [tempoLimiteMs](const QString &url, const QByteArray &cookie, const QByteArray &corpo) {
        QNetworkAccessManager rede;
        QNetworkRequest pedido{QUrl(url)};
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        pedido.setRawHeader("Accept", "text/html, */*");
        pedido.setRawHeader("Cookie", cookie);
        // The cookie is for this server only: a redirect is not followed, so it never reaches another host.
        pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Declared after the network manager, so the reply is destroyed first, while the manager
        // it belongs to still exists.
        std::unique_ptr<QNetworkReply> resposta(rede.post(pedido, corpo));
        const soap::BoundedWait espera = soap::waitForReply(resposta.get(), tempoLimiteMs, 1 << 20);
        if (espera.timedOut)
            throw core::Exception(QStringLiteral("O gerenciador de documentos não respondeu em %1 segundos.").arg(tempoLimiteMs / 1000.0));
        // Status 0 means that no HTTP answer arrived, so the network error is reported. When the
        // server did answer with an error, the status test below reports the code instead.
        if (resposta->error() != QNetworkReply::NoError && resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0)
            throw core::Exception(QStringLiteral("Falha ao contatar o gerenciador de documentos: ") + resposta->errorString());
        const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString texto = QString::fromUtf8(resposta->readAll());
        // Redirects are not followed, so they arrive here as 3xx answers and are reported as
        // errors too.
        if (status >= 300)
            throw core::Exception(QStringLiteral("O gerenciador de documentos respondeu com o erro HTTP %1.").arg(status));
        return texto;
    };
    return p;
}

ResultadoConsultaChave verificaChaveAcessoSefaz(const EntradaConsultaChave &e, const PortasConsultaChave &portas, const QString &situacaoAtual)
{
    return executa(e, situacaoAtual, [&](ResultadoConsultaChave &r) {
        // A malformed key ends the check without a step or a failure, and before the parameters
        // are tested.
        if (!chaveConsultavel(e.chave))
            return;
        Cadeia cadeia(e, portas, r);
        // Tested before the lookup, since that already needs the group and the CNPJ. sincroniza
        // tests again because it can also be the start of a chain.
        cadeia.exigeParametros();
        cadeia.consulta();
    });
}

// Does not test the key first, so documents can be synchronised whatever it contains. If the reply
// calls for it, the lookup follows with the flag already at 1 and will not synchronise a second
// time.
ResultadoConsultaChave sincronizaDocumentosSefaz(const EntradaConsultaChave &e, const PortasConsultaChave &portas, const QString &situacaoAtual)
{
    return executa(e, situacaoAtual, [&](ResultadoConsultaChave &r) {
        Cadeia cadeia(e, portas, r);
        cadeia.sincroniza();
    });
}

} // namespace korva::entry_invoice
