// The point of sale's printing, re-send and contingency, its NF-e, the modes and status it reads and changes:
// the members of EnvioNFCe that build on the send, resolve and cancellation.
#include "edoc_manager/core/EnvioNFCe.h"

#include "edoc/core/GravacaoSituacao.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EnvioNFCeComum.h"
#include "edoc_manager/core/GravaNaNota.h"
#include "edoc_manager/core/VencimentoCertificado.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QFile>
#include <QHash>
#include <QUrl>

#include <optional>

namespace korva::edoc_manager {

namespace em = korva::edoc_manager;

using namespace nfce_comum;

namespace {

// The choice is by exclusion: whatever is not teNFCE counts as an NF-e. ReenviarNFCe tests for
// TeNFE instead, so a type that is neither would be an NF-e here and an NFC-e there.
bool nfeDoTipo(TTipoEnvioNFCe tipo)
{
    return tipo != TTipoEnvioNFCe::teNFCE;
}

// A status text cut as the point of sale's readers cut it: each removal takes the text through the marker's
// position plus a fixed count (a missing marker takes that count from the start), each value ends at the next
// marker (none: empty), its "|" and ";" blanked and trimmed.
class CortesStatus
{
public:
    // Line breaks become single spaces before the first cut, so the markers are searched in one
    // line and the fixed counts see one character where the answer had two.
    explicit CortesStatus(const QString &retorno) : m_t(QString(retorno).replace(QLatin1String("\r\n"), QLatin1String(" ")).trimmed()) {}
    void remove(const char *marcador, int extra)
    {
        // A missing marker gives k = -1, which leaves just extra as the count. With "AMBIENTE=" (9
        // characters) at position 0 and an extra of 8, 0 + 1 + 8 removes exactly the marker; qMin
        // keeps the count within the text.
        const qsizetype k = m_t.indexOf(QLatin1String(marcador));
        m_t.remove(0, qMin<qsizetype>(m_t.size(), k + 1 + extra));
    }
    QString antes(const QString &marcador) const
    {
        // Reading does not consume: the text stays as it was until the next remove, so each value
        // needs its own remove first.
        const qsizetype k = m_t.indexOf(marcador);
        return k < 0 ? QString() : QString(m_t.left(k)).replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
    }

private:
    QString m_t;
};

} // namespace

// --- modes and the NF-e status

TStatusNFCe ValidarStatusNFeParametros(const QString &retorno, int modoAnterior)
{
    TStatusNFCe s;
    // The earlier mode goes in first and gives way only to a word the table knows, so an empty or
    // unreadable status returns modoAnterior unchanged.
    s.Modo = modoAnterior;
    CortesStatus t(retorno);
    // The cuts follow the order of the markers in the answer, since each one throws away all that
    // stands before it. "AMBIENTE=2|MODOATUAL=Normal|SCAN=" gives Ambiente "2" and then, through
    // the table, Modo 0.
    t.remove("AMBIENTE=", 8);
    s.Ambiente = t.antes(QStringLiteral("MODOATUAL"));
    t.remove("MODOATUAL=", 9);
    // Several words share a number: FSDA and FS give 1, SVCAN and EPEC give 4. The lookup is
    // case-sensitive, so "NORMAL" is not found and keeps the former mode.
    static const QHash<QString, int> modos{{QStringLiteral("Normal"), 0}, {QStringLiteral("FSDA"), 1}, {QStringLiteral("FS"), 1},
                                           {QStringLiteral("DPEC"), 2},   {QStringLiteral("SCAN"), 3}, {QStringLiteral("SVCAN"), 4},
                                           {QStringLiteral("EPEC"), 4},   {QStringLiteral("SVCRS"), 5}};
    s.Modo = modos.value(t.antes(QStringLiteral("SCAN=")), s.Modo);
    // Here the count reaches past the marker: "SCAN=" has 5 characters but 18 go from its start,
    // so 13 characters of what follows are dropped before SitScan is read. The NORMAL= cut drops
    // 13 too (20 less 7).
    t.remove("SCAN=", 17);
    s.SitScan = t.antes(QStringLiteral("NORMAL="));
    t.remove("NORMAL=", 19);
    s.SitSefaz = t.antes(QString::fromUtf8("[Estatística]"));
    return s;
}

// Only the hyphenated spelling changes, to the one ValidarStatusNFeParametros also reads; other
// modes go to the server as given.
QString palavraModoNFe(const QString &modo)
{
    return modo == QLatin1String("FS-DA") ? QStringLiteral("FSDA") : modo;
}

// Maps the emission code to the value of the nfce/modo request: "5" gives FSDA and "9" gives 10. A
// code outside the three listed gives an empty string.
QString palavraModoNFCe(const QString &codigo)
{
    if (codigo == QLatin1String("1"))
        return QStringLiteral("1");
    if (codigo == QLatin1String("5"))
        return QStringLiteral("FSDA");
    if (codigo == QLatin1String("9"))
        return QStringLiteral("10");
    return QString();
}

QString EnvioNFCe::ConsultaFormaEmissaoNFCE()
{
    return m_cliente.get(QStringLiteral("nfce/modo?GetConfig=1"));
}

// Returns the raw settings text; enviarNFePDV makes the same request to look up NumeroAutomatico
// in it.
QString EnvioNFCe::ConsultaFormaEmissaoNFE()
{
    return m_cliente.get(QStringLiteral("nfe/modo?GetConfig=1"));
}

// An empty mode sends nothing and says nothing. A failure ends in the erros callback and not in an
// exception, so the caller learns the outcome only through the callbacks, and both of those are
// optional.
void EnvioNFCe::AlterarModoNFeParametros(const QString &modo)
{
    if (modo.isEmpty())
        return;
    try {
        m_cliente.get(QStringLiteral("nfe/modo?Modo=") + QString::fromLatin1(QUrl::toPercentEncoding(palavraModoNFe(modo))));
        if (informacoes) {
            if (modo.toUpper() != QLatin1String("NORMAL"))
                informacoes(QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência ") + modo + QLatin1Char('\r'));
            else
                informacoes(QString::fromUtf8("Modo de Emissão alterado com sucesso para ") + modo);
        }
    } catch (const std::exception &e) {
        if (erros)
            erros(QStringLiteral("Problemas ao alterar Modo!\r") + QString::fromUtf8(e.what()));
    }
}

// Returns the raw status text, or an empty string when the certificate is found expired. Other
// failures leave as core::Exception with their message kept, so callers need to catch only that
// type.
QString EnvioNFCe::ConsultarStatusNFeParametros()
{
    QString resposta;
    try {
        resposta = m_cliente.get(QStringLiteral("nfe/status"));
        // When the hook is set it decides alone, and the fallback below is not asked even if the
        // hook says no. Both tests come before validaException, so an expired certificate ends in
        // the empty return.
        if (verificaCertificadoVencido) {
            if (verificaCertificadoVencido(resposta))
                return QString();
        } else if (!avisoCertificadoVencido(resposta).isEmpty()) {
            if (erros)
                erros(resposta);
            return QString();
        }
        em::validaException(resposta, delimitador());
        return resposta;
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}

// With an expired certificate the answer is empty, and the parse then yields empty texts and the
// default mode.
TStatusNFCe EnvioNFCe::ConsultarStatusNFe(FitaCupom *fita)
{
    registra(QString::fromUtf8("Consultando Status do Serviço..."), fita, 0);
    const QString resposta = ConsultarStatusNFeParametros();
    registra(QStringLiteral("   ") + resposta, fita, 0);
    return ValidarStatusNFeParametros(resposta);
}

// Takes the emission code ("1", "5" or "9"), not the server's word. Failures go to erros as in
// AlterarModoNFeParametros, but success is silent.
void EnvioNFCe::SetarModoManagerNFCe(const QString &modo)
{
    try {
        m_cliente.get(QStringLiteral("nfce/modo?modo=") + QString::fromLatin1(QUrl::toPercentEncoding(palavraModoNFCe(modo))));
    } catch (const std::exception &e) {
        if (erros)
            erros(QStringLiteral("Problemas ao alterar Modo!\r") + QString::fromUtf8(e.what()));
    }
}

bool EnvioNFCe::verificarManagerAtivoNFCe()
{
    return !em::validaExceptionSemRetornarExcecao(m_cliente.get(QStringLiteral("nfce/modo")));
}

// --- printing, PDF, e-mail and XML

em::ImpressaoNFCe &EnvioNFCe::impressao()
{
    // Built on first use and then kept, so a callback set on the object, such as abrir, is still
    // there for later calls.
    if (!m_impressao)
        m_impressao = std::make_unique<em::ImpressaoNFCe>(m_cliente);
    return *m_impressao;
}

em::ParametrosImpressaoNFCe EnvioNFCe::parametrosImpressao() const
{
    return {m_parametros.formaImpressao, m_parametros.impressora, m_parametros.cnpj, m_parametros.grupo.toString()};
}

// The key and the type are enough to find the document; the coupon id is not used, which is why
// ImprimirNFCe can pass 0.
QString EnvioNFCe::ImprimirNFe_NFCeManagerEdoc(double idCupom, const QString &chave, TTipoEnvioNFCe tipo, const QString &tipoImpressao)
{
    (void)idCupom;
    return impressao().ImprimirNFe_NFCeManagerEdoc(chave, nfeDoTipo(tipo), tipoImpressao, parametrosImpressao());
}

void EnvioNFCe::ImprimirNFCe(const QString &chave, FitaCupom *fita)
{
    (void)fita;
    ImprimirNFe_NFCeManagerEdoc(0, chave, TTipoEnvioNFCe::teNFCE, QStringLiteral("R"));
}

// The closing separator is written only on success. On failure the tape keeps the two opening
// lines and the caller gets a core::Exception.
void EnvioNFCe::PreviewNFCe(const QString &chave, FitaCupom *fita)
{
    registra(Linha40, fita, 0);
    registra(QStringLiteral("  Gerando PDF..."), fita, 0);
    // The NFC-e's own PDF (the NF-e's printing path does not know an NFC-e's key).
    try {
        impressao().visualizaPdf(chave, false);
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
    registra(Linha40, fita, 0);
}

void EnvioNFCe::EnviarEmailNFCe(double idCupom, const QString &emails, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo)
{
    if (emails.isEmpty())
        return;
    registra(Linha40, fita, idCupom);
    registra(QStringLiteral("Enviando e-mail..."), fita, idCupom);
    QString resposta;
    // A refused or failed e-mail is not told as sent.
    const auto fim = [&](bool enviado) {
        // The answer is captured by reference, so this line shows whatever had arrived by then:
        // the server's refusal, or blank when the request itself failed.
        registra(QStringLiteral("   ") + resposta, fita, idCupom);
        if (enviado)
            registra(QStringLiteral("   E-mail enviado para: ") + emails, fita, idCupom);
        else
            registra(QString::fromUtf8("   E-mail não enviado para: ") + emails, fita, idCupom, Qt::red, true);
        registra(Linha40, fita, idCupom);
    };
    try {
        resposta = impressao().enviarEmailManager(emails, chave, nfeDoTipo(tipo));
        em::validaException(resposta, delimitador());
    } catch (...) {
        // The tape is completed before the same exception goes on to the caller, so a failed
        // e-mail still gets its red line and closing separator.
        fim(false);
        throw;
    }
    fim(true);
}

void EnvioNFCe::RecuperarXMLNFCe(const QString &chave, FitaCupom *fita, double idCupom, TTipoEnvioNFCe tipo)
{
    if (chave.trimmed().isEmpty()) {
        // A coupon never sent has no key: the clerk is told so instead of an empty tape.
        registra(QString::fromUtf8("Não existe chave gerada para recuperar o xml."), fita, idCupom);
        return;
    }
    registra(Linha40, fita, idCupom);
    registra(QStringLiteral("Recuperando o xml..."), fita, idCupom);
    const QString xml = impressao().consultarXmlDestinatario(chave, nfeDoTipo(tipo));
    if (!xml.trimmed().isEmpty()) {
        // The file is written whether or not the clerk wants to see it; the question only decides
        // about opening it. With no pergunta or no abrir set, the path on the tape is all the
        // clerk gets.
        const QString arquivo = impressao().gravaXml(chave, xml);
        registra(QStringLiteral("   Arquivo xml gerado em: ") + arquivo, fita, idCupom);
        if (pergunta && pergunta(QString::fromUtf8("Deseja visualizar o arquivo XML referente ao cupom nº ") + QString::number(qint64(idCupom)) +
                                 QLatin1Char('?')) &&
            impressao().abrir)
            impressao().abrir(arquivo);
    } else {
        registra(QString::fromUtf8("  Não foi possível recuperar o xml."), fita, idCupom);
    }
    registra(Linha40, fita, idCupom);
}

// --- re-send and contingency

void EnvioNFCe::TratarRejeicaoManagerNFCe(const QString &retorno, double idCupom)
{
    // Only these two texts, in upper or lower case, take the coupon out of the offline contingency
    // queue; another answer leaves the flag alone. The WHERE asks for a flag of 1, so a repeated
    // call changes nothing.
    if (!retorno.contains(QLatin1String("DATA-HORA DE EMISSAO ATRASADA"), Qt::CaseInsensitive) &&
        !retorno.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive))
        return;
    gravaNaNota(m_pdv, QString(), [&] {
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 0 WHERE RESOLVER_CONTINGENCIA_OFFLINE = 1 "
                                     "AND ID_CUPOM = :P_ID_CUPOM"),
                      porCupom(idCupom));
    });
}

// Writes the cancellation and then marks the coupon's receipts as not sent. ReenviarNFCe runs it
// inside gravaNaNota; a database error leaves here as core::Exception.
void EnvioNFCe::setarSituacaoNFCeCancelada(const QString &data, const QString &motivo, const QString &usuario, double idCupom)
{
    try {
        db::Params p;
        // The date must have the whole form, as in "05/03/2024 14:07:09". An empty text or a date
        // without time does not parse and is stored as NULL, and the cancellation still goes
        // ahead.
        const QDateTime quando = QDateTime::fromString(data.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        p.set(QStringLiteral("DATA"), quando.isValid() ? QVariant(quando) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("MOTIVO"), motivo, db::ParamType::String);
        p.set(QStringLiteral("USUARIO"), usuario, db::ParamType::String);
        // A coupon the table keeps where it is (a denied one) keeps its receipts as they are too.
        if (!edoc::GravaSituacao(m_pdv, edoc::DocumentoNFCe, idCupom, edoc::SituacaoDocumento::Cancelada,
                                 QStringLiteral("CANCELAMENTO_DATA = :DATA, CANCELAMENTO_MOTIVO = :MOTIVO, CANCELAMENTO_USER = :USUARIO, "
                                                "SITUACAO_WS_OFFLINE = 'P'"),
                                 p))
            return;
        // The EXISTS looks at the payment methods as a whole, not at this coupon's receipts: one
        // active method with that code is enough for all receipts of the coupon to be marked.
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 0 WHERE ID_CUPOM = :P_ID_CUPOM "
                                     "AND EXISTS (SELECT 1 FROM KORVA_PDV.FORMA_PAGAMENTO F WHERE F.CODIGO_FORMA_PGTO_SEFAZ = '05' AND F.ATIVO = 1)"),
                      porCupom(idCupom));
    } catch (const core::Error &e) {
        throw core::Exception(e.message());
    }
}

// Asks the server first and sends again only if it does not know the coupon, which avoids a second
// document for the same sale. True stands for a coupon that needs no further step here, false for
// one that is cancelled, annulled, without a key or still not authorised.
bool EnvioNFCe::ReenviarNFCe(double idCupom, FitaCupom *fita, const TFormaEmissao &forma, const QString &usuario, TTipoEnvioNFCe tipo, int docPendente)
{
    const db::ResultSet q = m_pdv.query(QStringLiteral("SELECT SITUACAO, CHAVE_ACESSO, SITUACAO_CUPOM_IGNORADO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"),
                                        porCupom(idCupom));
    // Without a key there is nothing to ask the server about, so a coupon that is missing or was
    // never given one ends here.
    if (q.isEmpty() || q.value(0, 1).toString().isEmpty())
        return false;
    const QString situacao = q.value(0, 0).toString();
    const QString chave = q.value(0, 1).toString();
    const bool nfe = tipo == TTipoEnvioNFCe::TeNFE;
    const edoc::TRetornoManager r = consultarNFCeManager(chave, nfe, idCupom);
    const QString &s = r.situacao;
    // From here on s is the server's situation and situacao the one the table had at the start;
    // the table is corrected only where the two differ.
    if (s == QLatin1String("A")) {
        if (situacao != QLatin1String("A")) {
            registra(QString::fromUtf8("O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema."), fita, idCupom);
            setarNFCeAutorizada(r);
            registra(QString::fromUtf8("Atualização realizada!"), fita, idCupom);
            registra(r.descricaoRetorno, fita, idCupom);
        }
        return true;
    }
    if (s == QLatin1String("C")) {
        registra(QString::fromUtf8("O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema."), fita, idCupom);
        if (situacao != QLatin1String("C")) {
            gravaNaNota(m_pdv, QString(), [&] { setarSituacaoNFCeCancelada(r.dataCancelamento, QStringLiteral("Cancelamento da NFCe"), usuario, idCupom); });
            registra(QString::fromUtf8("Atualização realizada!"), fita, idCupom);
            registra(r.descricaoRetorno, fita, idCupom);
        }
        return false;
    }
    if (s == QLatin1String("RECEBIDA") || s == QLatin1String("ENVIADA") || s == QLatin1String("REGISTRADA") || s == QLatin1String("P")) {
        // ResolverNFCe returns only a text, which serves to recognise the rejections that end the
        // offline contingency. The situation that counts comes from the new consultation after it.
        const QString resolvido = ResolverNFCe(idCupom, chave, fita, tipo);
        if (docPendente == 1)
            TratarRejeicaoManagerNFCe(resolvido, idCupom);
        const edoc::TRetornoManager depois = consultarNFCeManager(chave, nfe, idCupom);
        tratarRetornoNFCe(depois, fita, tipo);
        return depois.situacao == QLatin1String("A");
    }
    // Other situations, such as a rejection, are not sent again: the description goes to the tape,
    // and the result is false only when it holds "EXCEPTION".
    if (!s.isEmpty()) {
        const edoc::TRetornoManager depois = consultarNFCeManager(chave, nfe, idCupom);
        registra(depois.descricaoRetorno, fita, idCupom);
        return !depois.descricaoRetorno.toUpper().contains(QLatin1String("EXCEPTION"));
    }
    // The server does not know the coupon.
    if (situacao == QLatin1String("P"))
        setarNFCeDigitacao(idCupom);
    // The test uses the situation read at the start, so a coupon that was in P, and has just been
    // put back to typing, goes past it to the new send.
    if (q.value(0, 2).toString() == QLatin1String("N") && situacao == QLatin1String("I")) {
        gravaNaNota(m_pdv, QString::fromUtf8("Problemas ao setar a situação da NFCe para Não Transmitido\r"), [&] {
            edoc::GravaSituacao(m_pdv, edoc::DocumentoNFCe, idCupom, edoc::SituacaoDocumento::NaoTransmitida);
        });
        registra(QString::fromUtf8("Documento Não encontrado. Cupom foi ANULADA"), fita, idCupom);
        return false;
    }
    return EnviarNFCe(idCupom, fita, forma, tipo);
}

// --- the NF-e of the point of sale

void EnvioNFCe::GravarXMLRetornoSefaz(const QString &xmlRetornado, const QString &retornoSefaz, double idCupom)
{
    gravaNaNota(m_pdv, QStringLiteral("Ocorreu o seguinte erro ao gravar o XML de retorno: "), [&] {
        db::Params p = porCupom(idCupom);
        // Both columns go in one UPDATE, so the XML and the answer it came from stay together in
        // the row.
        p.set(QStringLiteral("XML"), em::extrairXmlCData(xmlRetornado), db::ParamType::String);
        p.set(QStringLiteral("RETORNO"), retornoSefaz, db::ParamType::String);
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET XML_SEFAZ = :XML, RETORNO_SEFAZ = :RETORNO WHERE ID_CUPOM = :P_ID_CUPOM"), p);
    });
}

// Numbers, builds, posts and then consults one NF-e. Errors on the way are caught here, so the
// caller must look at descricaoRetorno and situacao; no exception signals a failed send.
edoc::TRetornoManager EnvioNFCe::enviarNFePDV(FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo, double idCupom)
{
    edoc::TRetornoManager r;
    r.id_documento = idCupom;
    // Runs before the send and again in the catch, so the coupon has its emission form recorded
    // even if the failure came before the first call.
    const auto formaNoCupom = [&] { registrarFormaEmissaoNFCe(idCupom, forma.codigo); };
    try {
        // With automatic numbering on, the server would number the document itself and could
        // disagree with the coupon. The check comes before the lot number is drawn, so a refusal
        // uses none up.
        if (valorConfiguracao(m_cliente.get(QStringLiteral("nfe/modo?GetConfig=1")), QStringLiteral("NumeroAutomatico")) == QLatin1String("1"))
            throw core::Exception(QString::fromUtf8("Atenção! Operação não permitida!") + QLatin1Char('\r') + QStringLiteral("    O ducumento NF-e está com numeração") +
                                  QLatin1Char('\r') + QString::fromUtf8("      automática ativa no ManagerEdoc."));
        QStringList lote{em::Tx2::Formato, QStringLiteral("NumLote=") + QString::number(qint64(GerarNFCeNumeroLote(TTipoEnvioNFCe::TeNFE)))};
        registra(Linha40, fita, idCupom);
        registra(QString::fromUtf8("Início do Envio da NFe a SEFAZ"), fita, idCupom);
        registra(QStringLiteral(" "), fita, idCupom);
        formaNoCupom();
        // Processing is set before the post: if the answer is lost, ReenviarNFCe finds the coupon
        // in P and asks the server about it.
        setarNFCeProcessamento(idCupom);
        TNFCe cupom;
        cupom.id_NFCe = idCupom;
        cupom.TipoEnvio = tipo;
        em::montarTx2NFCe(m_pdv, cupom, contextoTx2(fita, idCupom));
        lote << cupom.NFCe;
        const QString texto = lote.join(QStringLiteral("\r\n"));
        // The text stored is the very one posted below, header lines included, and it is stored
        // first so that it survives a failed request.
        em::gravarTx2NFCe(m_pdv, idCupom, texto);

        registra(QStringLiteral("   Enviando arquivo..."), fita, idCupom);
        registra(QStringLiteral("   Aguardando retorno da SEFAZ..."), fita, idCupom);
        const QString respostaEnvio = m_cliente.post(QStringLiteral("nfe/envia"), {QStringLiteral("arquivo=") + codificaCampo(texto)});
        // The key comes from the coupon's row and not from the answer to the post, which is kept
        // only for the error check further down.
        const QString chaveCupom =
            m_pdv.scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), porCupom(idCupom)).toString();
        const QString respostaConsulta = m_cliente.get(QStringLiteral("nfe/consulta?&Campos=%1&Visao=TspdNFe&Filtro=chave=%2&Ordem=handle desc")
                                                           .arg(QLatin1String(CamposConsulta), chaveCupom));
        // Field 1, counted from 0, is the key because "chave" is second in CamposConsulta;
        // changing that list's order would break this. It fills in when the parsed return has no
        // key.
        const QString chave = respostaConsulta.section(delimitador(), 1, 1);

        registra(QStringLiteral("   Processando retorno da SEFAZ..."), fita, idCupom);
        r = processarRetornoManagerNFCe(respostaConsulta, forma.descricao, idCupom, tipo);
        if (r.chaveAcesso.isEmpty())
            r.chaveAcesso = chave;
        // Stored before the check that may throw, so a rejected NF-e keeps the server's answer as
        // well.
        GravarXMLRetornoSefaz(r.xmlDestinatario, respostaConsulta, idCupom);
        tratarRetornoNFCe(r, fita, tipo);
        // The description and the first answer are checked together, since the reason for a
        // refusal may be in either.
        if (r.situacao != QLatin1String("A"))
            em::validaException(r.descricaoRetorno + respostaEnvio, delimitador());
        if (r.eMailEnviado.trimmed() == QLatin1String("Sim"))
            registra(QStringLiteral("   E-mail enviado para: ") + r.destinatariosEmail, nullptr, 0);
        registraResultadoEnvio(r, forma, tipo, fita, idCupom);
    } catch (const std::exception &e) {
        const QString mensagem = QString::fromUtf8(e.what());
        try {
            // A second failure here is swallowed so that it cannot replace the message of the
            // first, which is already copied.
            formaNoCupom();
        } catch (const std::exception &) {
        }
        registraFalhaEnvio(mensagem, fita, idCupom);
        r.descricaoRetorno = mensagem;
    }
    // The closing lines follow both outcomes, so each block opened on the tape is also closed.
    registra(QStringLiteral(" "), fita, idCupom);
    registra(QString::fromUtf8("Término do Envio da NFe a SEFAZ"), fita, idCupom);
    registra(Linha40, fita, idCupom);
    return r;
}

} // namespace korva::edoc_manager
