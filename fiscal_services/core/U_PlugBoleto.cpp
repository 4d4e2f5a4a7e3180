/*
 * Registers receivable titles as boletos at a web service, follows them up, fetches their PDFs and
 * stores the results in the database. The title dataset drives everything: its current row gives
 * the beneficiary, the environment and the field values, so the cursor position matters at every
 * step. Inclusion builds the bodies for all rows, then sends them one at a time and saves the
 * integration id each title receives. Consultation later uses that id to check the boleto, request
 * printing and download the PDF. HTTP failures become exceptions in one place, and the two main
 * loops write a log row for each title they try to process.
 */
#include "fiscal_services/core/U_PlugBoleto.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/ConsultasBoleto.h"
#include "fiscal_services/core/RegrasBoleto.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/formats/CodePage.h"
#include "platform/formats/Numbers.h"
#include "platform/soap/HttpExchange.h"

#include <QDate>
#include <optional>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace korva::fiscal_services {

using dataset::DataSet;
using dataset::Field;
using db::Params;
using db::ParamType;

namespace {

// 16 MiB, that is 16,777,216 bytes. A longer answer is reported as too large and is not handed to
// the caller.
constexpr qsizetype kRespostaMaxima = 16 * 1024 * 1024;

// The paths appended later begin with a slash, so the base must not end with one. The loop removes
// repeated slashes too: "base//" becomes "base".
QString semBarraFinal(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Decides between the floating and the other treatments of tpNumeric and tpMoney values.
bool colunaFlutuante(const Field &f)
{
    const dataset::TFieldType t = f.DataType();
    return t == dataset::ftFloat || t == dataset::ftCurrency || t == dataset::ftBCD;
}

bool colunaInteira(const Field &f)
{
    const dataset::TFieldType t = f.DataType();
    return t == dataset::ftSmallint || t == dataset::ftInteger || t == dataset::ftWord || t == dataset::ftLargeint || t == dataset::ftAutoInc;
}

// Text columns count as true for "true" in any letter case or for "1", spaces aside, so "S" gives
// false. Other types use their own conversion, and one that fails gives false instead of stopping
// the request.
bool logico(const Field &f)
{
    const QVariant v = f.Value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toString().trimmed() == QLatin1String("1");
    try {
        return f.AsBoolean();
    } catch (const core::Error &) {
        return false;
    }
}

// The two request bodies want some types written differently, so the value conversion needs to
// know which one it is building.
enum class Corpo { Inclusao, Impressao };

// The value of one entry of the list for the current row, or nothing when the field is left out.
std::optional<QJsonValue> valorDoCampo(const DataSet &dados, const TDeDadosParaJSON &campo, Corpo corpo)
{
    // An entry without a column and a column absent from the dataset are treated alike: both get
    // the default of their type below.
    const Field *f = campo.NomeColunaDataSet().isEmpty() ? nullptr : dados.FindField(campo.NomeColunaDataSet());
    if (!f) {
        switch (campo.TipoDoCampoJSON()) {
        case tpString: return QJsonValue(QString());
        case tpBoolean: return QJsonValue(false);
        case tpDate: case tpDateTime: return QJsonValue(QJsonValue::Null);
        case tpNumeric: case tpInteger: return QJsonValue(0);
        // The inclusion body gets 0, while the print body gets no field at all. An empty optional
        // means that the key is left out, which differs from a JSON null.
        case tpMoney: return corpo == Corpo::Inclusao ? std::optional<QJsonValue>(QJsonValue(0)) : std::nullopt;
        }
        return std::nullopt;
    }
    switch (campo.TipoDoCampoJSON()) {
    case tpString: {
        QString texto = f->AsString();
        // Replaces the capital A with acute accent by a plain A, in the inclusion body only. Other
        // accented letters pass unchanged.
        if (corpo == Corpo::Inclusao)
            texto.replace(QChar(0x00C1), QLatin1Char('A'));
        return QJsonValue(texto);
    }
    case tpNumeric:
        // The same floating column is sent as a quoted text for inclusion and as a JSON number for
        // printing.
        if (colunaFlutuante(*f))
            return corpo == Corpo::Inclusao ? QJsonValue(f->AsString()) : QJsonValue(f->AsFloat());
        if (colunaInteira(*f))
            return QJsonValue(f->AsInteger());
        // A column that exists but is neither floating nor integer leaves the field out, whereas a
        // missing column would have sent 0.
        return std::nullopt;
    case tpInteger:
        return QJsonValue(f->IsNull() ? 0 : f->AsInteger());
    case tpBoolean:
        return QJsonValue(logico(*f));
    case tpDate:
        // Tests the text form, so an unset date becomes JSON null and is never formatted.
        if (f->AsString().isEmpty())
            return QJsonValue(QJsonValue::Null);
        return QJsonValue(f->AsDateTime().date().toString(QStringLiteral("dd-MM-yyyy")));
    case tpDateTime: {
        if (f->AsString().isEmpty())
            return QJsonValue(QJsonValue::Null);
        const QDateTime d = f->AsDateTime();
        // The bodies differ in the separator before the milliseconds: 14:05:09.120 for inclusion,
        // 14:05:09:120 for printing.
        const QString hora = d.time().toString(corpo == Corpo::Inclusao ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss:zzz"));
        return QJsonValue(d.date().toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('T') + hora);
    }
    case tpMoney:
        // With this mask 1234.5 gets a thousands separator and two decimals, and it travels as
        // text. Any other column type, and the print body, leave the field out.
        if (corpo == Corpo::Inclusao && colunaFlutuante(*f))
            return QJsonValue(formats::FormatFloat(QStringLiteral("#,##0.00"), f->AsFloat()));
        return std::nullopt;
    }
    return std::nullopt;
}

// Reads the row the cursor is on and does not move it. The object is keyed by API name, so if two
// entries had the same one, the later value would win.
QJsonObject camposDaLinha(const DataSet &dados, const ListaCamposJSON &mapa, Corpo corpo)
{
    QJsonObject o;
    for (const auto &item : mapa)
        if (const std::optional<QJsonValue> v = valorDoCampo(dados, item.second, corpo))
            o.insert(item.second.NomeColunaAPI(), *v);
    return o;
}

// The values of the placeholders read for the title; the placeholders themselves (left unchanged) when the
// database cannot be read.
VariaveisObservacao variaveisDoTitulo(db::Connection &c, const QVariant &titulo)
{
    const VariaveisObservacao semLeitura{QStringLiteral("<numero nota>"), QStringLiteral("<numero pedido>"), QStringLiteral("<codigo cliente>"),
                                         QStringLiteral("<codigo agente>")};
    try {
        const db::ResultSet r =
            c.query(SqlVariaveisObservacao(), Params{}.set(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo.toDouble(), ParamType::Float));
        // No row means four empty values, unlike a failed read, which returns the placeholders as
        // they are.
        if (r.rowCount() == 0)
            return {};
        auto texto = [&r](int coluna) {
            const QVariant v = r.value(0, coluna);
            // Goes through an integer so that a number the driver delivers as 123.0 is written as
            // "123". NULL becomes an empty text.
            return v.isNull() ? QString() : QString::number(v.toLongLong());
        };
        return {texto(0), texto(1), texto(2), texto(3)};
    } catch (const core::Error &) {
        return semLeitura;
    }
}

// Lets callers treat an id or an error detail as text whatever its JSON type: the number 123 gives
// "123", an object gives its compact JSON, and a null or absent value gives an empty text.
QString textoJson(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// The answer read as JSON; raises with the answer when it is none.
QJsonDocument lerJson(const QByteArray &corpo)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(corpo, &erro);
    // The message quotes at most the first 200 bytes of the answer. Valid JSON of an unexpected
    // shape is not refused here; the callers then get empty objects or arrays when they look
    // inside it.
    if (erro.error != QJsonParseError::NoError)
        throw core::Exception(QStringLiteral("A resposta do serviço de boletos não é um JSON válido: %1").arg(QString::fromUtf8(corpo.left(200))));
    return d;
}

// A missing column reads as empty text, so this suits optional columns and leaves no trace that
// the column was absent.
QString texto(const DataSet &d, const char *coluna)
{
    const Field *f = d.FindField(QString::fromLatin1(coluna));
    return f ? f->AsString() : QString();
}

// Building the query through QUrlQuery escapes the id, so an "&" inside it cannot start another
// parameter. The parameter name is passed in because the callers spell it with different capitals.
QString consulta(const TServicosPlugBoleto &s, const char *nomeParametro, const QString &id)
{
    QUrlQuery q;
    q.addQueryItem(QString::fromLatin1(nomeParametro), id);
    return s.ConsultaBoleto() + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

const QColor kPreto(Qt::black);
// Inclusion shows its error lines in this colour and its success lines in the next one.
const QColor kVermelho(Qt::red);
const QColor kVerde(0, 128, 0);

} // namespace

// --- Addresses ---------------------------------------------------------------------------------------------

TServicosPlugBoleto::TServicosPlugBoleto()
    : TServicosPlugBoleto(core::ModuleSettings::boletoServiceUrl(true), core::ModuleSettings::boletoServiceUrl(false),
                          core::ModuleSettings::boletoCollectionUrl(true), core::ModuleSettings::boletoCollectionUrl(false))
{
}

// The parameters name production first, but the arrays hold homologation at index 0 and production
// at index 1, so the order is swapped here. Keep it in step with the index chosen in boletos and
// cobranca.
TServicosPlugBoleto::TServicosPlugBoleto(const QString &boletosProducao, const QString &boletosHomologacao, const QString &cobrancaProducao,
                                         const QString &cobrancaHomologacao)
    : m_boletos{semBarraFinal(boletosHomologacao), semBarraFinal(boletosProducao)},
      m_cobranca{semBarraFinal(cobrancaHomologacao), semBarraFinal(cobrancaProducao)}
{
}

QString TServicosPlugBoleto::boletos(const char *caminho, bool emProducao) const
{
    return m_boletos[emProducao ? 1 : 0] + QLatin1String(caminho);
}

QString TServicosPlugBoleto::cobranca(const char *caminho, bool emProducao) const
{
    return m_cobranca[emProducao ? 1 : 0] + QLatin1String(caminho);
}

// The environment is read at the moment the address is asked for, so DefinirAmbientePlugBoleto has
// to run before this call.
QString TServicosPlugBoleto::IncluiServicoBoleto() const { return boletos("/api/v1/boletos/lote", producao()); }
QString TServicosPlugBoleto::ConsultaBoleto() const { return boletos("/api/v1/boletos", producao()); }
QString TServicosPlugBoleto::SolicitandoPDF() const { return boletos("/api/v1/boletos/impressao/lote", producao()); }
// This address ends in a slash because the caller appends the protocol directly, and it is built
// on the collection base, not on the boleto base.
QString TServicosPlugBoleto::ProtocoloPDF() const { return cobranca("/api/v1/boletos/impressao/lote/", producao()); }
QString TServicosPlugBoleto::DescartaServicoBoleto() const { return boletos("/api/v1/boletos/descarta/lote", producao()); }
QString TServicosPlugBoleto::ConsultaRemessaAlteracao() const { return boletos("/api/v1/boletos/altera/lote/", false); }
QString TServicosPlugBoleto::ConsultaRemessaBaixa() const { return boletos("/api/v1/boletos/baixa/lote/", false); }
QString TServicosPlugBoleto::GeraArquivoRemessa() const { return boletos("/api/v1/remessas/lote", false); }
QString TServicosPlugBoleto::GeraArquivoRemessaAlteracao() const { return boletos("/api/v1/boletos/altera/lote", false); }
QString TServicosPlugBoleto::GeraArquivoRemessaBaixa() const { return boletos("/api/v1/boletos/baixa/lote", false); }
QString TServicosPlugBoleto::IncluiContaCorrente() const { return boletos("/api/v1/cedentes/contas", false); }
QString TServicosPlugBoleto::AlteraContaCorrente() const { return boletos("/api/v1/cedentes/contas/", false); }
QString TServicosPlugBoleto::IncluiConvenioConta() const { return boletos("/api/v1/cedentes/contas/convenios", false); }
QString TServicosPlugBoleto::AlteraConvenioConta() const { return cobranca("/api/v1/cedentes/contas/convenios/", false); }
QString TServicosPlugBoleto::UploadArquivoRetornoRemessa() const { return boletos("/api/v1/retornos", false); }
QString TServicosPlugBoleto::ConsultaArquivoRetornoRemessa() const { return boletos("/api/v1/retornos/", false); }

// --- HTTP --------------------------------------------------------------------------------------------------

ErroHttpPlugBoleto::ErroHttpPlugBoleto(int status, const QByteArray &corpo)
    : core::Error(QStringLiteral("O serviço de boletos respondeu HTTP %1: %2").arg(status).arg(QString::fromUtf8(corpo.left(500)))),
      m_status(status), m_corpo(corpo)
{
}

ClienteHttpPlugBoleto CriarHTTPPlugBoleto(const DataSet &titulos)
{
    // Settings are checked before anything is sent, so an installation without them fails with a
    // clear message and not with a refusal from the service.
    ClienteHttpPlugBoleto cliente;
    const QString cnpjSh = core::ModuleSettings::boletoSoftwareHouseCnpj().trimmed();
    const QString tokenSh = core::ModuleSettings::boletoSoftwareHouseToken().trimmed();
    if (cnpjSh.isEmpty() || tokenSh.isEmpty())
        throw ErroComunicacaoPlugBoleto(
            QStringLiteral("O serviço de boletos não está configurado: informe o CNPJ e o token da software house nas configurações da instalação."));
    const Field *cnpj = titulos.FindField(QStringLiteral("CNPJ"));
    // The test beneficiary stands in only when the dataset has no CNPJ column. The value comes
    // from the row current at this moment and goes with every request made through this client.
    const QString cedente = cnpj ? cnpj->AsString().trimmed() : core::ModuleSettings::boletoTestBeneficiaryCnpj().trimmed();
    cliente.cabecalhos = {{"Content-Type", "application/json"}, {"cnpj-sh", cnpjSh.toUtf8()}, {"token-sh", tokenSh.toUtf8()},
                          {"cnpj-cedente", cedente.toUtf8()}};
    const QString autoridades = core::ModuleSettings::boletoTrustedAuthorities().trimmed();
    // The setting is optional and names a PEM file. Its certificates are later added to the
    // default authorities and do not replace them.
    if (!autoridades.isEmpty()) {
        QFile arquivo(autoridades);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw ErroComunicacaoPlugBoleto(QStringLiteral("Não foi possível ler as autoridades confiáveis do serviço de boletos em %1.").arg(autoridades));
        cliente.autoridades = QSslCertificate::fromData(arquivo.readAll(), QSsl::Pem);
    }
    return cliente;
}

RespostaPlugBoleto ExecutaPlugBoleto(const ClienteHttpPlugBoleto &cliente, const QByteArray &verbo, const QString &endereco, const QByteArray &corpo)
{
    const QUrl url(endereco);
    // Checked before the headers are set, since they carry the software house token. An address
    // without a host is refused in the same way.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        throw ErroComunicacaoPlugBoleto(
            QStringLiteral("O endereço do serviço de boletos \"%1\" não é um endereço https: o token da software house só é enviado com criptografia.")
                .arg(endereco));
    QNetworkRequest pedido(url);
    for (const auto &[nome, valor] : cliente.cabecalhos)
        pedido.setRawHeader(nome, valor);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    if (!cliente.autoridades.isEmpty())
        tls.addCaCertificates(cliente.autoridades);
    pedido.setSslConfiguration(tls);
    // The manager lives for this one call, so nothing such as cookies or open connections carries
    // over to the next request.
    QNetworkAccessManager rede;
    const soap::HttpExchange troca = soap::exchangeHttp(rede, verbo, pedido, corpo, cliente.tempoLimiteMs, kRespostaMaxima);
    // The specific causes are tested before the general ones. The limit is shown in whole seconds
    // by integer division, so 1500 ms would read as 1 s.
    if (troca.timedOut)
        throw ErroComunicacaoPlugBoleto(QStringLiteral("O serviço de boletos não respondeu dentro do tempo limite de %1 s.").arg(cliente.tempoLimiteMs / 1000));
    if (troca.tooLarge)
        throw ErroComunicacaoPlugBoleto(QStringLiteral("A resposta do serviço de boletos passou do tamanho aceito."));
    // Status 0 means that no HTTP answer came, so the text of the network error is shown in place
    // of a status.
    if (troca.status == 0)
        throw ErroComunicacaoPlugBoleto(QStringLiteral("Não foi possível falar com o serviço de boletos: %1").arg(troca.networkErrorText));
    // Statuses from 400 up raise a typed error that keeps status and body, which lets inclusion
    // tell 400 from 403. Lower ones are returned to the caller.
    if (troca.status >= 400)
        throw ErroHttpPlugBoleto(troca.status, troca.body);
    return {troca.status, troca.body};
}

// --- Bodies ------------------------------------------------------------------------------------------------

QString MontarJSONBoletos(db::Connection &c, DataSet *titulos, const ListaCamposJSON &mapa, DataSet *instrucoes)
{
    if (!titulos)
        return {};
    QJsonArray boletos;
    // Walks the whole dataset and leaves the cursor past the last row. A caller that needs the
    // rows again must go back to the first one.
    titulos->First();
    while (!titulos->Eof()) {
        QJsonObject o = camposDaLinha(*titulos, mapa, Corpo::Inclusao);
        QString observacao;
        if (instrucoes) {
            // Reopened for each title so that the text is read anew and not kept from the previous
            // row.
            instrucoes->Close();
            instrucoes->Open();
            if (!instrucoes->IsEmpty())
                observacao = texto(*instrucoes, "OBSERVACAO_BOLETO");
        }
        const LinhaBoleto linha = LinhaDoDataSet(*titulos);
        // The placeholder values are queried for every title, even when there is no instruction
        // text to fill.
        const QString substituida =
            SubstituiVariaveisBasicas(observacao, linha, variaveisDoTitulo(c, linha.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))), 1, 0);
        if (!substituida.trimmed().isEmpty()) {
            const QStringList mensagens = LinhasInstrucaoArmazenadas(substituida, {});
            // The number follows the position of the line, in two digits starting at 01. A line
            // that is empty after conversion leaves its number unused: if the second of three is
            // empty, the fields are TituloMensagem01 and TituloMensagem03.
            for (int i = 0; i < mensagens.size(); ++i) {
                const QString m = formats::ParaUsAscii(mensagens.at(i));
                if (!m.isEmpty())
                    o.insert(QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')), m);
            }
        }
        // One element per row, in row order. Inclusion pairs elements and rows by position, so a
        // row must not be skipped here.
        boletos.append(o);
        titulos->Next();
    }
    return QString::fromUtf8(QJsonDocument(boletos).toJson(QJsonDocument::Compact));
}

QString MontarJSONImpressao(const DataSet &titulos, const ListaCamposJSON &mapa, const QStringList &ids)
{
    // The fields come from the current row alone, while the ids may name several boletos.
    QJsonObject o = camposDaLinha(titulos, mapa, Corpo::Impressao);
    QJsonArray boletos;
    for (const QString &id : ids)
        boletos.append(QString(id).remove(QLatin1Char('"')));
    o.insert(QStringLiteral("Boletos"), boletos);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// --- Database ----------------------------------------------------------------------------------------------

void InserirLogPlugBoleto(db::Connection &c, const tLogBoleto &log)
{
    try {
        c.execute(QStringLiteral("begin\n  korva_fin.pkg_historico_plugboleto.inserir_log(p_sequencial_titulo_receber => :p_sequencial_titulo_receber,\n"
                                 "    p_json => :p_json, p_json_retorno => :p_json_retorno, p_resultado => :p_resultado, p_mensagem => :p_mensagem);\n"
                                 "end;"),
                  Params{}
                      .set(QStringLiteral("p_sequencial_titulo_receber"), log.sequencial_ttulo_receber, ParamType::Float)
                      .set(QStringLiteral("p_json"), log.json_envio, ParamType::String)
                      .set(QStringLiteral("p_json_retorno"), log.json_retorno, ParamType::String)
                      .set(QStringLiteral("p_resultado"), log.resultado, ParamType::String)
                      .set(QStringLiteral("p_mensagem"), log.mensagem, ParamType::String));
    } catch (const core::Error &) {
        // The log never stops the boletos.
    }
}

// Sets both columns in one statement. An empty remittance type is stored as NULL and replaces the
// earlier value.
void GravarIntegracaoTitulo(db::Connection &c, const QString &idIntegracao, double sequencialTitulo, const QString &tipoRemessa)
{
    c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = :ID_INTEGRACAO, TIPO_REMESSA = :TIPO_REMESSA "
                             "WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
              Params{}
                  .set(QStringLiteral("ID_INTEGRACAO"), idIntegracao, ParamType::String)
                  .set(QStringLiteral("TIPO_REMESSA"), tipoRemessa.isEmpty() ? QVariant() : QVariant(tipoRemessa), ParamType::String)
                  .set(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), qint64(sequencialTitulo), ParamType::Integer));
}

QString ObterTipoRemessaConta(db::Connection &c, const QVariant &sequencialContaCorrente)
{
    // A title without an account yields an empty type without a query, and GravarIntegracaoTitulo
    // turns that into NULL.
    if (sequencialContaCorrente.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT TIPO_REMESSA FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :SQ"),
                    Params{}.set(QStringLiteral("SQ"), sequencialContaCorrente.toDouble(), ParamType::Float))
        .toString();
}

// Takes the environment from the current row, so the cursor has to be on a title. Without the
// column the text "0" is used.
void DefinirAmbientePlugBoleto(const DataSet &titulos, TServicosPlugBoleto &servicos)
{
    const Field *f = titulos.FindField(QStringLiteral("conta_homologada"));
    servicos.SetProducao(f ? f->AsString().trimmed() : QStringLiteral("0"));
}

bool TituloSemBoletoGravado(db::Connection &c, double sequencialTitulo)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :PARAMETRO"),
                    Params{}.set(QStringLiteral("PARAMETRO"), sequencialTitulo, ParamType::Float))
               .toLongLong() == 0;
}

void GravarBoletoTitulo(db::Connection &c, const TDadosBoleto &d, const QString &sistema, const QString &justificativa)
{
    // Two systems are known: FINANCEIRO stores origin "M" and GESTAO_VENDAS stores "A". For
    // another name both origin and justification stay empty and go in as NULL, even if a
    // justification was passed.
    QString origem, justificativaGravada;
    if (sistema == QLatin1String("FINANCEIRO")) {
        origem = QStringLiteral("M");
        justificativaGravada = justificativa;
    } else if (sistema == QLatin1String("GESTAO_VENDAS")) {
        origem = QStringLiteral("A");
        justificativaGravada = justificativa;
    }
    try {
        // The key is drawn from the sequence first, so an insert that fails leaves a gap in the
        // numbers.
        const qint64 id = c.scalar(QStringLiteral("SELECT KORVA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL FROM DUAL")).toLongLong();
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, "
                                 "BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA) "
                                 "VALUES (:ID, :TITULO, :NOME, :ARQUIVO, USER, SYSDATE, :ORIGEM, :VALOR, :JUSTIFICATIVA)"),
                  Params{}
                      .set(QStringLiteral("ID"), id, ParamType::Integer)
                      .set(QStringLiteral("TITULO"), d.sequencialTitulo, ParamType::Float)
                      .set(QStringLiteral("NOME"), d.nomeArquivo, ParamType::String)
                      .set(QStringLiteral("ARQUIVO"), d.arquivoBoleto, ParamType::Blob)
                      .set(QStringLiteral("ORIGEM"), origem.isEmpty() ? QVariant() : QVariant(origem), ParamType::String)
                      .set(QStringLiteral("VALOR"), d.valorBoleto, ParamType::Float)
                      .set(QStringLiteral("JUSTIFICATIVA"), justificativaGravada.isEmpty() ? QVariant() : QVariant(justificativaGravada),
                           ParamType::String));
    } catch (const core::Error &e) {
        // The failure is shown to the user and not raised, so the caller carries on with its next
        // step.
        core::ShowMessage(e.message());
    }
}

void AdicionarMensagemLog(edoc::IConsoleEdoc *editor, const QString &texto, const QColor &cor)
{
    // The console is optional; without one the line is dropped.
    if (editor)
        editor->exibirLog(texto, cor);
}

// --- Inclusion ---------------------------------------------------------------------------------------------

void IncluirBoletosPlugBoleto(db::Connection &c, DataSet &titulos, DataSet &instrucoes, edoc::IConsoleEdoc *log)
{
    // Created before the cursor moves, because it reads the beneficiary of the row the caller is
    // on.
    const ClienteHttpPlugBoleto cliente = CriarHTTPPlugBoleto(titulos);
    // The bodies are built for all rows in one pass and parsed back into an array, so that each
    // element can be sent and logged on its own.
    const QJsonArray boletos = lerJson(MontarJSONBoletos(c, &titulos, ListaCamposBoleto(), &instrucoes).toUtf8()).array();
    // Building the bodies left the cursor at the end. From here on array and dataset advance
    // together, one row per element.
    titulos.First();
    TServicosPlugBoleto servicos;
    DefinirAmbientePlugBoleto(titulos, servicos);

    QStringList erros, sucessos;
    for (const QJsonValue &boleto : boletos) {
        if (titulos.Eof())
            break;
        // A title that already has an integration id is not sent again and gets no log row. The
        // cursor still has to move, or the following elements would be paired with the wrong rows.
        if (!texto(titulos, "ID_INTEGRACAO_PLUGBOLETO").trimmed().isEmpty()) {
            titulos.Next();
            continue;
        }
        const QString nossoNumero = texto(titulos, "NUMERO_TITULO_BANCO");
        const double chave = titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
        tLogBoleto linhaLog;
        linhaLog.sequencial_ttulo_receber = chave;
        // The address takes a batch, so the single boleto is wrapped in an array of one. The log
        // keeps exactly the text that is sent.
        linhaLog.json_envio = QString::fromUtf8(QJsonDocument(QJsonArray{boleto}).toJson(QJsonDocument::Compact));
        try {
            const RespostaPlugBoleto r = ExecutaPlugBoleto(cliente, "POST", servicos.IncluiServicoBoleto(), linhaLog.json_envio.toUtf8());
            linhaLog.json_retorno = QString::fromUtf8(r.corpo);
            // Missing keys give empty objects and arrays here, not errors, so an answer without
            // "_sucesso" ends in the failure branch.
            const QJsonObject dados = lerJson(r.corpo).object().value(QStringLiteral("_dados")).toObject();
            const QJsonArray sucesso = dados.value(QStringLiteral("_sucesso")).toArray();
            const QVariant conta = titulos.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value();
            if (!sucesso.isEmpty()) {
                const QString id = textoJson(sucesso.at(0).toObject().value(QStringLiteral("idintegracao")));
                const QString linha = QStringLiteral("Boleto com título nosso número %1 foi incluído.").arg(nossoNumero);
                sucessos << linha;
                // Runs inside the try block: if saving the id fails, the error is logged and the
                // whole batch stops.
                GravarIntegracaoTitulo(c, id, chave, ObterTipoRemessaConta(c, conta));
                linhaLog.resultado = QStringLiteral("Sucesso");
                linhaLog.mensagem = linha;
            } else {
                // On an empty array, at(0) gives an undefined value, so an answer without "_falha"
                // yields an empty id and an empty error text.
                const QJsonObject falha = dados.value(QStringLiteral("_falha")).toArray().at(0).toObject();
                const QString id = textoJson(falha.value(QStringLiteral("_dados")).toObject().value(QStringLiteral("idintegracao")));
                QString erro = textoJson(falha.value(QStringLiteral("_erro")).toObject().value(QStringLiteral("erros")));
                // Strips the braces of the JSON object to make it easier to read:
                // {"campo":"motivo"} becomes "campo":"motivo".
                erro.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
                // A refused boleto can still have an id. It is saved, so a consultation can find
                // the boleto and a new inclusion skips the title; the error then goes to the log
                // table and not to the list shown at the end.
                if (!id.isEmpty())
                    GravarIntegracaoTitulo(c, id, chave, ObterTipoRemessaConta(c, conta));
                else
                    erros << QStringLiteral("Ocorreu um erro:") + erro;
                linhaLog.resultado = QStringLiteral("Erro");
                linhaLog.mensagem = erro;
            }
        } catch (const ErroHttpPlugBoleto &e) {
            linhaLog.json_retorno = QString::fromUtf8(e.corpo());
            if (e.status() == 400) {
                // With a console the lines are gathered and shown at the end. Without one the user
                // gets a dialog for each title, and the exception raised after the loop does not
                // repeat it.
                if (log)
                    erros << QStringLiteral("Boleto com o título nosso número %1 não foi incluído. ").arg(nossoNumero)
                          << QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios. ");
                else
                    core::MessageDlg(QStringLiteral(" Boleto %1 não Gerado, Verifique os campos Cedente Conta Número, "
                                                    "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.")
                                         .arg(nossoNumero),
                                     core::mtWarning, core::mbOK);
            } else if (e.status() == 403) {
                if (log)
                    erros << QStringLiteral("Boleto com título nosso número %1 não foi incluído. ").arg(nossoNumero)
                          << QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
                else
                    core::MessageDlg(QStringLiteral(" Boleto %1 não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ").arg(nossoNumero),
                                     core::mtWarning, core::mbOK);
            }
            linhaLog.resultado = QStringLiteral("Erro");
            linhaLog.mensagem = QString::fromUtf8(e.corpo());
        } catch (const core::Error &e) {
            linhaLog.resultado = QStringLiteral("Erro");
            linhaLog.mensagem = e.message();
            // Other errors, such as a time-out or a database failure, end the batch. The row is
            // logged here because the normal logging below is no longer reached; the titles
            // already included keep their ids.
            InserirLogPlugBoleto(c, linhaLog);
            throw;
        }
        InserirLogPlugBoleto(c, linhaLog);
        titulos.Next();
    }

    if (log) {
        // Errors are listed before successes, whatever order the titles had.
        for (const QString &linha : std::as_const(erros))
            AdicionarMensagemLog(log, linha, kVermelho);
        for (const QString &linha : std::as_const(sucessos))
            AdicionarMensagemLog(log, linha, kVerde);
    } else if (!erros.isEmpty()) {
        // Raised after every title had its turn, so the successful ones are already saved when the
        // caller sees the error.
        throw core::Exception(erros.join(QLatin1Char('\n')));
    }
}

// --- Consultation and PDF ----------------------------------------------------------------------------------

namespace {

// The boleto failed at the service: discarded there, the user warned, the consultation ended with the reason.
[[noreturn]] void boletoEmFalha(DataSet &titulos, const QString &id, const QString &situacao, const QString &motivo)
{
    // Discarding comes first. If it fails, its own exception leaves this function and neither the
    // warning nor the reason below appears.
    DescartarBoletoPlugBoleto(titulos, id);
    core::MessageDlg(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."), core::mtWarning, core::mbOK);
    throw core::Exception(QStringLiteral("Boleto em situação de %1: %2").arg(situacao, motivo.isEmpty() ? QStringLiteral("motivo não informado") : motivo));
}

} // namespace

void ConsultarBoletosPlugBoleto(db::Connection &c, DataSet &titulos, const QString &sistema, const QString &justificativa, const QString &origem)
{
    const ClienteHttpPlugBoleto cliente = CriarHTTPPlugBoleto(titulos);
    TServicosPlugBoleto servicos;
    DefinirAmbientePlugBoleto(titulos, servicos);
    // With a single row the cursor stays where the caller left it.
    if (titulos.RecordCount() > 1)
        titulos.First();
    for (; !titulos.Eof(); titulos.Next()) {
        const Field &campoId = titulos.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        // The loop header still advances the cursor. A title without an id was never registered,
        // so there is nothing to ask and nothing to log.
        if (campoId.IsNull())
            continue;
        const QString id = campoId.AsString();
        const double chave = titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
        tLogBoleto linhaLog;
        linhaLog.sequencial_ttulo_receber = chave;
        // A GET has no body, so the log keeps the full address in the field for what was sent.
        linhaLog.json_envio = consulta(servicos, "IdIntegracao", id);
        try {
            RespostaPlugBoleto r = ExecutaPlugBoleto(cliente, "GET", linhaLog.json_envio);
            linhaLog.json_retorno = QString::fromUtf8(r.corpo);
            const QJsonArray encontrados = lerJson(r.corpo).object().value(QStringLiteral("_dados")).toArray();
            if (!encontrados.isEmpty()) {
                const QJsonObject boleto = encontrados.at(0).toObject();
                const QString situacao = boleto.value(QStringLiteral("situacao")).toString().trimmed().toUpper();
                // The call does not return: its exception is caught by the handler below, which
                // logs it and ends the consultation. The remaining titles are not consulted.
                if (situacao == QLatin1String("FALHA") || situacao == QLatin1String("REJEITADO"))
                    boletoEmFalha(titulos, id, situacao, boleto.value(QStringLiteral("motivo")).toString());

                r = ExecutaPlugBoleto(cliente, "POST", servicos.SolicitandoPDF(), MontarJSONImpressao(titulos, ListaCamposImpressao(), {id}).toUtf8());
                linhaLog.json_retorno = QString::fromUtf8(r.corpo);
                // Searches the raw bytes, in capitals, before any parsing, so the word counts
                // wherever it stands in the answer. The reason is then read through a second
                // query.
                if (r.corpo.contains("FALHA")) {
                    const RespostaPlugBoleto motivo = ExecutaPlugBoleto(cliente, "GET", consulta(servicos, "idIntegracao", id));
                    const QJsonObject atual = lerJson(motivo.corpo).object().value(QStringLiteral("_dados")).toArray().at(0).toObject();
                    boletoEmFalha(titulos, id, QStringLiteral("FALHA"), atual.value(QStringLiteral("motivo")).toString());
                }
                // Only notes the state in the log. The PDF is still requested below.
                if (r.corpo.contains("PROCESSANDO"))
                    linhaLog.mensagem = QStringLiteral("Impressão em processamento");
                const QJsonObject impressao = lerJson(r.corpo).object();
                // Checked explicitly because a missing key would otherwise give an empty protocol
                // and a request for no PDF in particular.
                if (!impressao.contains(QStringLiteral("_dados")))
                    throw core::Exception(QStringLiteral("Atenção boleto não processado! Objeto _dados não encontrado"));
                const QString protocolo = textoJson(impressao.value(QStringLiteral("_dados")).toObject().value(QStringLiteral("protocolo")));
                // A single short pause before the one attempt to fetch the PDF. There is no retry:
                // if the service is not ready, the signature test below raises an error.
                QThread::msleep(100);
                const RespostaPlugBoleto pdf = ExecutaPlugBoleto(cliente, "GET", servicos.ProtocoloPDF() + QString::fromLatin1(QUrl::toPercentEncoding(protocolo)));
                // The log gets a summary with the size, because the body is now a binary file and
                // not JSON.
                linhaLog.json_retorno = QStringLiteral("PDF do protocolo %1 (%2 bytes)").arg(protocolo).arg(pdf.corpo.size());
                // PDF files begin with this signature. A status message or an error page sent with
                // a good HTTP status is caught here before it can be stored as a boleto.
                if (!pdf.corpo.startsWith("%PDF"))
                    throw core::Exception(QStringLiteral("O serviço de boletos não entregou o PDF do protocolo %1: %2")
                                              .arg(protocolo, QString::fromUtf8(pdf.corpo.left(200))));
                // TITULOS_RECEBER stores a new copy each time, while E-DOC stores one only if the
                // title has none; the count query runs for E-DOC alone. With another origin the
                // PDF is fetched but not stored.
                const bool grava = origem == QLatin1String("TITULOS_RECEBER") || (origem == QLatin1String("E-DOC") && TituloSemBoletoGravado(c, chave));
                if (grava) {
                    TDadosBoleto dados;
                    dados.sequencialTitulo = chave;
                    dados.valorBoleto = titulos.FieldByName(QStringLiteral("VALOR")).AsFloat();
                    dados.arquivoBoleto = pdf.corpo;
                    dados.nomeArquivo = QStringLiteral("pb_%1_%2.pdf").arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")), id);
                    GravarBoletoTitulo(c, dados, sistema, justificativa);
                }
            }
            linhaLog.resultado = QStringLiteral("Sucesso");
        } catch (const core::Error &e) {
            linhaLog.resultado = QStringLiteral("Erro");
            linhaLog.mensagem = e.message();
            InserirLogPlugBoleto(c, linhaLog);
            // Raised again as a plain exception with the same text, so callers can no longer tell
            // an HTTP error from another by its type.
            throw core::Exception(e.message());
        }
        InserirLogPlugBoleto(c, linhaLog);
    }
}

void DescartarBoletoPlugBoleto(DataSet &titulos, const QString &idIntegracao)
{
    // Builds its own client and addresses, so it can be called outside a consultation. The dataset
    // must be on the boleto's title, which supplies beneficiary and environment.
    const ClienteHttpPlugBoleto cliente = CriarHTTPPlugBoleto(titulos);
    TServicosPlugBoleto servicos;
    DefinirAmbientePlugBoleto(titulos, servicos);
    const RespostaPlugBoleto r = ExecutaPlugBoleto(cliente, "POST", servicos.DescartaServicoBoleto(),
                                                   QJsonDocument(QJsonArray{idIntegracao}).toJson(QJsonDocument::Compact));
    // The parsed result is dropped. The call is there to raise an error when the answer is not
    // JSON; what the answer says is not examined.
    lerJson(r.corpo);
}

} // namespace korva::fiscal_services
