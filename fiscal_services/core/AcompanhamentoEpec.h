#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The follow-up of the NF-e issued in EPEC contingency (emission form 4) that the tax authority has not
// authorised yet: their list and their regeneration in the database before the server-mode manager
// resolves them (U_eDocContingenciaEPEC hands them to it).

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

// The run's preparation over the selected invoices (ids in list order): key lists 1 and 10 cleared; with
// `regenerar` each invoice is regenerated first (RegeraNFe: a failure stops there, the ones before it staying
// regenerated, the failing one in no key list); each then goes to key list 1 (handed to the manager) and 2
// (sent while the follow-up is open).
void preparaSelecaoEpec(korva::db::Connection &conexao, const std::vector<int> &idsNotaFiscal, bool regenerar);

} // namespace korva::fiscal_services
