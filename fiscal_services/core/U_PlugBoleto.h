#pragma once

#include "fiscal_services/core/UDeDadosParaJSON.h"
#include "platform/core/Errors.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}
namespace korva::edoc {
class IConsoleEdoc;
}

namespace korva::fiscal_services {

// The client of the boleto web service: registers the boletos of receivable titles (one request per title),
// consults them, asks for and downloads each boleto's PDF and stores it with the title, discards failed
// ones and writes one call-log row per title and call. Every base is HTTPS; the bases, the software house's
// CNPJ and token and the test beneficiary come from the installation's settings (core::ModuleSettings) and
// the token is never logged.

// The addresses of the service's operations. `Producao` "1" selects the production bases, anything else
// the homologation ones; the operations this module does not call answer their homologation address.
class TServicosPlugBoleto
{
public:
    // The bases of the installation's settings.
    TServicosPlugBoleto();
    TServicosPlugBoleto(const QString &boletosProducao, const QString &boletosHomologacao, const QString &cobrancaProducao,
                        const QString &cobrancaHomologacao);

    QString Producao() const { return FProducao; }
    void SetProducao(const QString &producao) { FProducao = producao; }

    QString IncluiServicoBoleto() const;
    QString ConsultaBoleto() const;
    QString SolicitandoPDF() const;
    QString ProtocoloPDF() const;
    QString DescartaServicoBoleto() const;
    QString ConsultaRemessaAlteracao() const;
    QString ConsultaRemessaBaixa() const;
    QString GeraArquivoRemessa() const;
    QString GeraArquivoRemessaAlteracao() const;
    QString GeraArquivoRemessaBaixa() const;
    QString IncluiContaCorrente() const;
    QString AlteraContaCorrente() const;
    QString IncluiConvenioConta() const;
    QString AlteraConvenioConta() const;
    QString UploadArquivoRetornoRemessa() const;
    QString ConsultaArquivoRetornoRemessa() const;

private:
    bool producao() const { return FProducao == QLatin1String("1"); }
    QString boletos(const char *caminho, bool producao) const;
    QString cobranca(const char *caminho, bool producao) const;

    QString FProducao;
    QString m_boletos[2];  // homologation, production
    QString m_cobranca[2];
};

// A boleto's PDF to be stored with its title.
struct TDadosBoleto
{
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo;
    QString origem;
    QString justificativa;
    QByteArray arquivoBoleto;
};

// One call-log row.
struct tLogBoleto
{
    double sequencial_ttulo_receber = 0;
    QString json_envio;
    QString json_retorno;
    QString resultado;
    QString mensagem;
};

// The HTTP client of one entry point's call: the headers every request carries and the trust of its TLS.
struct ClienteHttpPlugBoleto
{
    QList<std::pair<QByteArray, QByteArray>> cabecalhos; // in order: Content-Type, cnpj-sh, token-sh, cnpj-cedente
    QList<QSslCertificate> autoridades;                  // trusted besides the system's
    int tempoLimiteMs = 30000;
};

// An answer of the service: its HTTP status and body.
struct RespostaPlugBoleto
{
    int status = 0;
    QByteArray corpo;
};

// The request failed on the wire (no answer, time limit, refused TLS): the text says so in Portuguese.
class ErroComunicacaoPlugBoleto : public core::Error
{
public:
    using core::Error::Error;
};
// The service answered with an HTTP error status.
class ErroHttpPlugBoleto : public core::Error
{
public:
    ErroHttpPlugBoleto(int status, const QByteArray &corpo);
    int status() const { return m_status; }
    QByteArray corpo() const { return m_corpo; }

private:
    int m_status;
    QByteArray m_corpo;
};

// The client set up for the titles: content type "application/json", "cnpj-sh" and "token-sh" from the
// settings, "cnpj-cedente" the titles' column CNPJ (the test beneficiary's of the settings when there is no
// such column). Raises ErroComunicacaoPlugBoleto when the settings lack the CNPJ or the token.
ClienteHttpPlugBoleto CriarHTTPPlugBoleto(const dataset::DataSet &titulos);
// One request; an address that is not https, a failure on the wire and an HTTP error status (400 and up)
// raise (ErroComunicacaoPlugBoleto, ErroHttpPlugBoleto).
RespostaPlugBoleto ExecutaPlugBoleto(const ClienteHttpPlugBoleto &cliente, const QByteArray &verbo, const QString &endereco,
                                     const QByteArray &corpo = {});

// The inclusion request: a JSON array (UTF-8 text) of one object per row of the titles, from the first, in
// their order: the boleto list's fields and "TituloMensagem01" to "TituloMensagem08" cut from the
// instructions (OBSERVACAO_BOLETO of `instrucoes`, reopened for each title, its placeholders replaced from
// the title's row and its note, order, client and agent read through `c`): up to eight sentences ending in
// ".", each at most 70 US-ASCII characters. Empty without titles.
QString MontarJSONBoletos(db::Connection &c, dataset::DataSet *titulos, const ListaCamposJSON &mapa, dataset::DataSet *instrucoes);
// The print request of the titles' current row: the print list's fields and "Boletos", the ids.
QString MontarJSONImpressao(const dataset::DataSet &titulos, const ListaCamposJSON &mapa, const QStringList &ids);

// Registers the boletos of the titles that have no integration id yet, one request per title; a title's
// rejection never stops the others. With a log, the error lines go to it in red and then the success lines
// in green; without one, an HTTP 400 or 403 is warned at once and the other error lines are raised together
// at the end. A failure on the wire or an unreadable answer ends the inclusion after its title's log row.
void IncluirBoletosPlugBoleto(db::Connection &c, dataset::DataSet &titulos, dataset::DataSet &instrucoes, edoc::IConsoleEdoc *log);
// Consults every title with an integration id, asks for its PDF and downloads it; origin "E-DOC" stores
// the PDF of a title that has none stored yet, "TITULOS_RECEBER" always, any other origin never. A boleto in
// "FALHA" or "REJEITADO" is not printed: it is discarded at the service, the user is warned and the
// consultation ends with the service's reason. The first failure ends the consultation.
void ConsultarBoletosPlugBoleto(db::Connection &c, dataset::DataSet &titulos, const QString &sistema, const QString &justificativa,
                                const QString &origem);
// Asks the service to discard one boleto. Errors propagate; nothing is logged.
void DescartarBoletoPlugBoleto(dataset::DataSet &titulos, const QString &idIntegracao);
// Stores the PDF as a row of KORVA_FIN.TITULO_RECEBER_BOLETO (ORIGEM and JUSTIFICATIVA by the system:
// "FINANCEIRO" "M", "GESTAO_VENDAS" "A"); an error is shown and does not stop the caller.
void GravarBoletoTitulo(db::Connection &c, const TDadosBoleto &dados, const QString &sistema, const QString &justificativa);
// One call-log row through the database's log routine; its errors are ignored.
void InserirLogPlugBoleto(db::Connection &c, const tLogBoleto &log);
// The title's integration id and remittance type.
void GravarIntegracaoTitulo(db::Connection &c, const QString &idIntegracao, double sequencialTitulo, const QString &tipoRemessa);
// TIPO_REMESSA of the account; empty when there is no such account.
QString ObterTipoRemessaConta(db::Connection &c, const QVariant &sequencialContaCorrente);
// `Producao` := the titles' column conta_homologada ("0" without the column).
void DefinirAmbientePlugBoleto(const dataset::DataSet &titulos, TServicosPlugBoleto &servicos);
// Whether no boleto is stored for the title.
bool TituloSemBoletoGravado(db::Connection &c, double sequencialTitulo);
// One line of the log in that colour (bold unless black); nothing without a log.
void AdicionarMensagemLog(edoc::IConsoleEdoc *editor, const QString &texto, const QColor &cor);

} // namespace korva::fiscal_services
