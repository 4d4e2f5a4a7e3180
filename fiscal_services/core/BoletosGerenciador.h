#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}
namespace korva::edoc {
class IConsoleEdoc;
}

namespace korva::fiscal_services {

// The boleto step of both document managers after their NF-e are sent (and from the documents button): by the kind of the titles' bank account
// either the invoice boleto dialog generates and e-mails the boletos ("SM"), or the titles are registered at
// the boleto web service and their PDFs fetched and stored ("PM", "PA", "PG").

// The tab in front, as the boleto step reads it.
enum class AbaBoletos { Nenhuma, NFe, Romaneio };
// The operations of the invoice boleto dialog.
enum class OperacaoBoleto { Enviar, Reenviar, Visualizar };

// What the window lends the boleto step: its tab in front and lists, its progress log, its cursor and the
// invoice boleto dialog.
class IJanelaBoletos
{
public:
    virtual ~IJanelaBoletos() = default;
    virtual AbaBoletos abaBoletos() const = 0;
    // SEQUENCIAL_ROMANEIO of every row of the shipping-list tab's list.
    virtual QList<QVariant> romaneiosDaAba() const = 0;
    // id_nota_fiscal of the NF-e list's current row (null when there is none).
    virtual QVariant nfeAtual() const = 0;
    virtual korva::edoc::IConsoleEdoc *progresso() = 0;
    virtual void cursorEspera(bool espera) = 0;
    // The invoice boleto dialog: created, its company and "send only when none was sent" set (and its return
    // invoice flag `NotaDevolucao`), the boletos of the invoices of key list 9 generated and sent; true when
    // generation and sending succeeded.
    virtual bool gerenciarGeracaoBoleto(double empresa, OperacaoBoleto operacao, bool notaDevolucao) = 0;
    // The title's stored boleto opened through the dialog.
    virtual bool imprimeBoletoGerado(double sequencialTitulo) = 0;
};

// The queries of the step (texts below) and its routines; one per window.
class BoletosGerenciador
{
public:
    explicit BoletosGerenciador(IJanelaBoletos &janela);
    ~BoletosGerenciador();

    // After a send: reopens `notas` and, by the accounts' kind, generates the boletos in the dialog ("SM",
    // re-sending when the first NF-e already has a digitable line) or registers them at the service.
    void gerenciarBoletos(korva::dataset::DataSet &notas);
    // The dialog route for the authorised NF-e of `notas`: the invoices not charged by duplicate.
    void gerarBoletos(korva::dataset::DataSet &notas, OperacaoBoleto operacao);
    // Whether return invoices (ORIGEM "DE") take part only when their company gives them boletos
    // (`devolucaoEntradaBoleto`), the dialog then showing them as return boletos; otherwise every authorised
    // NF-e of the list takes part.
    bool boletosDevolucao = false;
    // "SM", "PM", "PA" or "PG" (an account with an id at the boleto service) of the first title's account.
    QString obterTipoRemessaBoleto();
    // Whether every account and charge type of the titles of the NF-e of key list 7 may print boletos (a
    // group with a supplier authorization passes); the first that may not ends with false. Invoices without
    // titles give `semTitulosHomologado`: true in the native console, false in the server-mode one (no boleto
    // dialog, and so no "nothing to print" error, after sending invoices that have no titles).
    bool verificarHomologacaoBoletos();
    bool semTitulosHomologado = true;
    // Registers the titles at the service, then consults them, stores their PDFs and opens the first one.
    void enviarBoletosPlugBoleto();
    void imprimirBoletosPlugBoleto();
    // The title's nosso número from the database routine; an error is rolled back and not reported.
    void gerarNossoNumero(qint64 sequencialTitulo);
    void fecharConsultasPlugBoleto();

    // Reopen the invoices of the tab in front and the titles (key lists 13, 9 and 10 refilled).
    void atualizarNotasPlugBoleto();
    void atualizarParametrosPlugBoleto();

    korva::dataset::Query *Q_Documentos_Financeiros;
    korva::dataset::Query *Q_NotasPlugBoleto;
    korva::dataset::Query *Q_NotaSaidaPlugBoleto;
    korva::dataset::Query *Q_ParametrosPlugBoleto;
    korva::dataset::Query *Q_Obs_Bancos;
    korva::dataset::Query *Q_SolicitaPlugBoleto;
    QString FSQLPlugBoleto;

private:
    IJanelaBoletos &m_janela;
    std::unique_ptr<korva::dataset::Query> m_consultas[6];
};

// Whether the company's return invoices get boletos (DEVOLUCAO_ENTRADA_BOLETO of KORVA_MAT.PARAMETRO_MATERIAIS
// is 1; no row or null counts as 0).
bool devolucaoEntradaBoleto(korva::db::Connection &c, double codigoEmpresa);

// The texts of the queries.
QString SqlDocumentosFinanceiros();
QString SqlNotasPlugBoleto();
QString SqlNotaSaidaPlugBoleto();
// With both optional blocks off: "CRITERIO-00" (titles of key list 10), "CRITERIO-01" (invoices of key 9).
QString SqlParametrosPlugBoleto();
QString SqlSolicitaPlugBoleto();
QString SqlHomologacaoBoletos();

} // namespace korva::fiscal_services
