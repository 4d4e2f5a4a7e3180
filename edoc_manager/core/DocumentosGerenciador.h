#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}

namespace korva::edoc_manager {

// The company's own electronic documents as both managers list them, and the selection of a list.

enum class FamiliaDocumento { NFe, CTe, MDFe };

// Key list of KORVA.CLAUSULA_IN that holds the documents selected on the tab in front.
constexpr int ChaveSelecao = 1;

// The list of the company's documents of a family, newest first; parameter CODIGO_EMPRESA. Columns: SEL
// (0: not selected), the key (ColunaChave), NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, CHAVE_ACESSO, SITUACAO
// (the letter), SITUACAO_DOCUMENTO (its name) and VALOR_TOTAL (NF-e only).
// The NF-e list holds only the NF-e marked visible (VISUALIZAR 1 or not set), except in the installations
// of country 5860 (`todasNFe`), which see every NF-e.
QString SQLDocumentosEmpresa(FamiliaDocumento familia, bool todasNFe = false);
// The one NF-e the NF-e tab shows (parameters ID_NOTA_FISCAL and the company's CODIGO_EMPRESA: a manager
// manages its company's own NF-e), selected, when it is marked visible (every NF-e
// in the installations of country 5860, `todasNFe`): the list's columns (SITUACAO_NOTA the situation's name)
// and TIPO ("Saída" for document type 1, else "Entrada"), MODO (the emission form's name), ORIGEM,
// FORMA_EMISSAO, CODIGO_EMPRESA and the authorisation's and cancellation's protocol numbers and dates
// (NUMERO_PROTOCOLO, DATA_AUTORIZACAO, NUMERO_PROTOCOLO_CANCELAMENTO, DATA_CANCELAMENTO).
QString SQLNFe(bool todasNFe = false);
// A protocol as the NF-e tab shows it: the number, " - " and the date and time (dd/mm/yyyy hh:mm:ss); the
// number alone without a date; empty without a number.
QString TextoProtocolo(const QString &numero, const QDateTime &data);
// The key column of a family's rows: ID_NOTA_FISCAL, ID_CTE, ID_MDFE.
QString ColunaChave(FamiliaDocumento familia);
// The documents of a family whose keys are in this session's selection key list (ChaveSelecao), ordered
// by issue date, series and number; no parameter.
QString SQLDocumentosSelecionados(FamiliaDocumento familia);

// Key list of KORVA.CLAUSULA_IN with the shipping lists (and trips) the caller hands to the shipping-list tab.
constexpr int ChaveRomaneios = 14;

// The NF-e tied to the settlements of a cattle purchase order (parameter ID_ORDEM_COMPRA_GADO): the entry
// invoices of the settlement's invoice links ('F' and 'P'), its return output invoice, the output and entry
// invoices of its cancelled links, its return entry invoice and the entry invoices that complement its 'F'
// invoices (same supplier, series and company); each only while the settlement is closed or the NF-e is in
// A, C or G. Columns: SEL (1 for P and D), ID_NOTA_FISCAL, TIPO ("E" entry, "S" output), NUMERO_DOCUMENTO,
// SERIE, DATA_EMISSAO, CHAVE_ACESSO, SITUACAO, SITUACAO_DOCUMENTO, VALOR_TOTAL, FORMA_EMISSAO,
// CODIGO_EMPRESA; ordered by TIPO, then ID_NOTA_FISCAL.
QString SQLOrdemCompra();
// The NF-e of the output notes of the shipping lists in this session's key list 14 (no parameter): a note's
// order is its remittance-for-order order when it has one; a re-delivery order counts only where a delivery
// control ('F') names this list as its re-delivery list. Columns: SEL (1 for P and D), ID_NOTA_FISCAL,
// SEQUENCIAL_ROMANEIO, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, DATA_SAIDA_ENTRADA, CHAVE_ACESSO, SITUACAO,
// SITUACAO_DOCUMENTO, FORMA_EMISSAO, VALOR_TOTAL, CODIGO_EMPRESA, ESPECIE_COBRANCA and BANCO (the highest of
// the note's receivable titles, else the order's), DUPLICATA ("S" when the order's charge species is of type
// 'CA'), REENTREGA ("Sim"/"Não"), QTDE_REENTREGA (re-delivery orders over the whole list); by NF-e number.
QString SQLRomaneio();

// Replaces this session's rows of a key list by the keys given. No commit.
void GravaSelecao(int chave, const QList<qint64> &ids);
// The same on a given connection.
void GravaSelecao(korva::db::Connection &c, int chave, const QList<qint64> &ids);

// An NF-e's emission form and contingency reason (korva_nfe.pkg_nota_fiscal.setarformaemissao), no commit.
void formaEmissaoDaNota(korva::db::Connection &c, double idNota, int formaEmissao, const QString &justificativa);
// The same, committed with whatever is open; a failure rolls it back and raises "Problemas ao setar a forma
// de Emissão para Contingência! " and the database's text.
void setarFormaEmissaoNFe(korva::db::Connection &c, double idNota, int formaEmissao, const QString &justificativa);
// The same in the caller's open transaction, which commits it; a failure raises the same text.
void gravarFormaEmissaoNFe(korva::db::Connection &c, double idNota, int formaEmissao, const QString &justificativa);

// Key list of KORVA.CLAUSULA_IN where the caller of the CT-e entry point puts the CT-e to manage.
constexpr int ChaveCTes = 15;
// The company's CT-e of this session's key list 15 (parameter CODIGO_EMPRESA), by number: the CT-e list's
// columns (SEL 1 for a CT-e in P or D of a category not typed by hand), VALOR_PRESTACAO_SERVICO_TOTAL,
// VALOR_PREST_SERVICO_TOTAL (the same value) and VALOR_TOTAL_CARGA.
QString SQLCteDaLista();
// The money columns of a CT-e list shown "#,0.00" (those it has).
void formatarValoresListaCTe(korva::dataset::DataSet &lista);

} // namespace korva::edoc_manager

namespace korva::edoc_manager {
// The SQL expression of a situation letter's name (the situation table's names, our own texts).
QString SQLNomeSituacao(const QString &coluna);
} // namespace korva::edoc_manager
