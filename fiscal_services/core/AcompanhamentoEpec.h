#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::fiscal_services {

// The follow-up of the NF-e issued in EPEC contingency (emission form 4) that the tax authority has not
// authorised yet: their list, their regeneration in the database and their resolve at the
// document-manager server once the company is back in normal emission.

// The key lists of KORVA.CLAUSULA_IN the follow-up uses.
inline constexpr int ClausulaSelecionadasGerenciador = 1; // the invoices handed to the manager
inline constexpr int ClausulaEnviadasEpec = 2;            // the invoices sent while the follow-up is open
inline constexpr int ClausulaTitulosBoleto = 10;          // cleared at each run

// The list statement ("/*9038*/"): the EPEC invoices of every company in situation P or R, and the
// invoices of key list 2 whatever their situation, with their recipient, ordered by number; `SEL` 1 for
// the situations P, D and R; the totals over the whole result on every row.
QString sqlNotasContingenciaEpec();

// One row of the list.
struct NotaContingenciaEpec
{
    int sel = 0;
    QString modelo, especie, serie;
    QVariant numeroDocumento;
    QString situacaoNota, modo; // descriptions of the situation and of the emission form
    QVariant categoria, idEntidadeDest, codigoEntidadeDest;
    QString nomeDest;
    QDate dataEmissao, dataSaidaEntrada;
    double valorTotal = 0;
    QString criacao; // creating user, a blank and the creation date (dd/MM/yyyy)
    int idNotaFiscal = 0;
    QString chaveAcesso, situacao;
    QVariant codigoEmpresa, tipoDocumento, formaEmissao, pesoBruto;
    QString razao;
};

struct ListaContingenciaEpec
{
    std::vector<NotaContingenciaEpec> notas;
    int qtdErros = 0;       // situations R and P
    int qtdAutorizados = 0; // situation A
    int qtdTotal = 0;
};

ListaContingenciaEpec leNotasContingenciaEpec(korva::db::Connection &conexao);

// The texts of the counters: "Documentos Enviados:" shows the rows passed of the run over the total.
QString textoDocumentosEnviados(int qtdEnvio, int qtdTotal);

// RegeraNFe: regenerates the invoice's header and items from its source document (by its origem: sales
// items, service items, entry items, species and description items, customer and purchase returns) in one
// transaction with replication off, committed; on a database error replication is turned on again, the
// work rolled back and the error raised with the database's message. An unknown invoice raises.
void RegeraNFe(korva::db::Connection &conexao, int idNotaFiscal);

// Where the routines write their progress: one line in a colour (black steps, red errors, green success).
using LogEpec = std::function<void(const QString &texto, const QColor &cor)>;

// One invoice handed to the resolve.
struct NotaResolve
{
    int idNotaFiscal = 0;
    QString chaveAcesso;
    QVariant numeroDocumento;
};

// What the resolve found for one invoice.
struct RetornoResolveEpec
{
    int idNotaFiscal = 0;
    QString chaveAcesso;
    QString protocolo, codigoRetorno, descricaoRetorno;
    QString situacao; // the letter (A, P, D, C, G, E) or the server's word when it has none
    QString dataAutorizacao, numeroDocumento;
    bool epec = false;
    QString erro; // the error that stopped this invoice's resolve; empty when none
};

// The manager's reading of a server answer line (fields in the order of the NF-e consultation:
// protocol, key, status, reason, situation, e-mail sent, e-mail, cancellation date, authorisation date,
// number, series, cancellation protocol), with the situation word turned into a letter.
RetornoResolveEpec leLinhaConsultaNFe(const QString &linha, const QString &delimitador, int idNotaFiscal);
// The letter of the server's situation word, as the managers read it.
QString letraSituacaoNFe(const QString &palavra, const QString &descricaoRetorno, bool epec);

// The resolve of the invoices at the document-manager server, as the server-mode manager resolves a
// selection: the emission form must be Normal (1) or 3, otherwise the warning "Atenção! Somente é possível
// utilizar o Resolve no modo Normal!" and nothing is resolved (false). Each invoice with a key is consulted;
// one still open at the server (P, REGISTRADA, ENVIADA, RECEBIDA or no situation) is resolved and consulted
// again; the outcome is written on the invoice (A with its date, protocol and XML; P in processing; D
// discarded at the server, back in keying and in normal emission; C and G their letters) and shown in the
// log; an invoice without a key goes back to keying. An error of one invoice is logged in red and the next
// one follows. `aoPassar` runs before each invoice.
bool resolveNFeServidor(korva::db::Connection &conexao, korva::edoc_manager::ClienteManager &cliente, int formaEmissao,
                        const std::vector<NotaResolve> &notas, const LogEpec &log, std::vector<RetornoResolveEpec> *retornos = nullptr,
                        const std::function<void()> &aoPassar = {});

// TransmiteSelecao: the follow-up's run over the selected invoices, in list order: with `regenerar` each is
// regenerated first (RegeraNFe; a failure stops the run there, before any resolve, the ones before it staying
// regenerated); each is put in key lists 1 and 2 (lists 1 and 10 cleared first); the log is emptied and gets
// "Aguarde o processamento em vermelho" in red; then the resolve of the selection and "Processo Concluído"
// in black. `limpaLog` empties the window's log.
bool TransmiteSelecao(korva::db::Connection &conexao, korva::edoc_manager::ClienteManager &cliente, int formaEmissao,
                      const std::vector<NotaResolve> &selecionadas, bool regenerar, const LogEpec &log,
                      const std::function<void()> &limpaLog = {}, const std::function<void()> &aoPassar = {},
                      std::vector<RetornoResolveEpec> *retornos = nullptr);

} // namespace korva::fiscal_services
