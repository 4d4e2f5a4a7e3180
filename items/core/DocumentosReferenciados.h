#pragma once

#include "platform/db/Params.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::items {

// The entry invoice that references other documents, as the referenced-documents dialog gets it.
struct NotaReferenciadora
{
    double sequencial = 0;
    QString tipoDocumentos; // TIPO_DOCUMENTOS_RELACIONADOS: "NE", "NS", "RG", "NP" or "CT"
    int rateioManual = 0;
    double codigoFornecedor = 0;
    double codigoCliente = 0;
    int categoria = 0;
    double valorTotal = 0; // the invoice record's VALOR_TOTAL: the limit of the shares under manual apportionment
    QString empresa;       // what the tabs' "Empresa" label shows (the invoice record's RAZAO_SOCIAL_EMPRESA)
    bool notaFrete = false; // the invoice's category is a freight one: an output invoice goes on one freight document only
};

// The session's company as the older related-documents dialog shows it: its code with two digits, a blank
// and its name; empty when the session has no company.
QString empresaSessaoDocumentos(korva::db::Connection &c);

// One row of KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS by column name (upper case); display columns
// (CLIENTE_FORNECEDOR, DESCRICAO_FORNECEDOR, DESCRICAO_NOTA, DESC_PROPRIEDADE_RURAL) are kept but not stored.
using LinhaDocumento = QVariantMap;

// A check of the row that failed: the message the user sees.
struct RecusaDocumento
{
    QString mensagem;
};

// The entry invoice with exactly the typed number (series and species when given) of the partner with the
// CNPJ `cgc` (any partner when blank), among the customers' and suppliers' invoices; none when there is
// not exactly one. `mensagem` tells why (not found, several).
QVariant buscaNotaEntrada(korva::db::Connection &c, const NotaReferenciadora &nota, const QString &cgc, const QString &numero,
                          const QString &serie, const QString &especie, QString *mensagem = nullptr);
// Fills the "Nota Entrada" columns from the entry invoice `chave`; false when it is not there.
bool preencheNotaEntrada(korva::db::Connection &c, const QVariant &chave, LinhaDocumento &linha);
// The shipping list must have been carried by the invoice's supplier or hold an output invoice to it:
// the refusal's message otherwise.
QString verificaRomaneio(korva::db::Connection &c, const NotaReferenciadora &nota, const QVariant &romaneio);
// Fills the "Nota Saída" columns from the output invoice `chave`; false when it is not there.
bool preencheNotaSaida(korva::db::Connection &c, const QVariant &chave, LinhaDocumento &linha);
// Fills the "Recebimento de Gado" columns from the producer invoice `id` with its cattle receipt.
bool preencheNotaProdutor(korva::db::Connection &c, const QVariant &id, LinhaDocumento &linha);
// Fills the "CT-e" columns from the CT-e `id` when it is one of the invoice's partner and not referenced by
// another entry invoice.
bool preencheCte(korva::db::Connection &c, const NotaReferenciadora &nota, const QVariant &id, LinhaDocumento &linha);

// Completes and checks the row for the invoice's kind (under manual apportionment, its share against
// the invoice's total) and stores it (for a whole shipping list, one row
// per available output invoice of the list), all in one transaction; returns the rows written. A failed
// check raises RecusaDocumento and writes nothing. A row whose key is a stored row of the invoice changes
// that row: it is replaced under its key (a whole shipping list replaces it with the list's rows), and its
// own document does not count as already related.
int gravaDocumentoReferenciado(korva::db::Connection &c, const NotaReferenciadora &nota, LinhaDocumento linha);

// The stored total less the stored shares of the invoice's rows; 0 when the invoice is not stored or
// nothing is left.
double retornaValorPendenteRel(korva::db::Connection &c, double sequencialNota);
// The shares of the invoice's other stored rows plus `valorRateio` may not pass `valorTotal`: raises
// RecusaDocumento with the message otherwise (a sum equal to the total passes).
void validaValorRateioDocRel(korva::db::Connection &c, double sequencialNota, const QVariant &idLinha, double valorRateio, double valorTotal);

// A look-up of the dialog: its statement, the values it binds and the column it answers with.
struct PesquisaDocumento
{
    QString sql;
    korva::db::Params params;
    int resultado = 1;
    int colunaPesquisa = 1; // the column searched at first
};
// The entry invoices of customers and suppliers the invoice may reference (only the partner's of CNPJ
// `cgc` when given): neither cancelled nor denied, not the invoice itself, not yet referenced by it;
// answers with the invoice's key (column 5).
PesquisaDocumento pesquisaNotaEntradaReferenciada(const NotaReferenciadora &nota, const QString &cgc);
// The authorised CT-e in which the invoice's partner takes part, not referenced by another entry
// invoice; answers with the CT-e's id (column 1). The same conditions preencheCte checks.
PesquisaDocumento pesquisaCte(korva::db::Connection &c, const NotaReferenciadora &nota);

// The customers and suppliers that have entry invoices; answers with the CNPJ (column 2).
PesquisaDocumento pesquisaParceiroNota();
// The shipping lists the invoice's supplier carried or received output invoices of, newest first (column 1).
PesquisaDocumento pesquisaRomaneio(const NotaReferenciadora &nota);
// The output invoices of the shipping list `romaneio` (or of a list it is master of), or without one those
// the supplier carried or received; neither cancelled nor denied and not yet referenced by the invoice;
// answers with the output invoice's key (column 6).
PesquisaDocumento pesquisaNotaSaida(const NotaReferenciadora &nota, const QVariant &romaneio);
// The output invoice typed by its number among those the look-up above restricts to by list or supplier
// (cancelled and referenced ones too: the save refuses them); none when there is none.
QVariant buscaNotaSaida(korva::db::Connection &c, const NotaReferenciadora &nota, const QString &numero, const QVariant &romaneio);
// The suppliers after a first row 0 "<Todos>" (column 1); a code empty or 0 becomes "0" "<Todos>", another
// one gets the supplier's name as DESCRICAO_FORNECEDOR.
PesquisaDocumento pesquisaFornecedorRecebimento();
void preencheFornecedorRecebimento(korva::db::Connection &c, LinhaDocumento &linha);
// The producer invoices of cattle orders with freight 'C' that have a receipt (`recebimento` when given),
// not yet referenced by the invoice, of the supplier's entity (all for supplier 0), newest first (column 1).
PesquisaDocumento pesquisaNotaProdutor(const NotaReferenciadora &nota, const QVariant &fornecedor, const QVariant &recebimento);
// The receipts of the producer invoice's cattle order, or without one every receipt of an order with freight
// 'C' that has a producer invoice, newest first (column 1); the receipt's freight into the row.
PesquisaDocumento pesquisaRecebimentoGado(const QVariant &notaProdutor);
bool preencheRecebimento(korva::db::Connection &c, const QVariant &id, LinhaDocumento &linha);
// A typed producer invoice's document model: its species and whether the access key is typed.
struct ModeloDocumento
{
    QString especie;
    bool chave = false;
};
ModeloDocumento modeloDocumento(int modelo);
// The models a typed producer invoice offers, in the list's order: code and caption.
struct ModeloOferecido
{
    int codigo;
    const char *titulo;
};
inline constexpr ModeloOferecido kModelosNotaProdutor[] = {{1, "1B - Nota Fiscal Avulsa"},
                                                          {4, "04 - Nota Fiscal de Produtor"},
                                                          {5, "55 - Nota Fiscal Eletrônica"},
                                                          {6, "01 - Nota Fiscal Modelo 1"},
                                                          {7, "GTA - Guia Trânsito Animal"}};
// The producers (entity type 5), by name (column 1).
PesquisaDocumento pesquisaPecuarista();
// The producer CODIGO_ENTIDADE of the row: its name and entity and, when the code differs from `anterior`,
// its first rural property. The refusal's message (not a producer, no property), empty when filled.
QString preenchePecuarista(korva::db::Connection &c, LinhaDocumento &linha, const QVariant &anterior);
// The rural properties of the producer with code `codigoEntidade` (column 1); the description of the row's
// property when it is one of the row's producer, empty otherwise.
PesquisaDocumento pesquisaPropriedadePecuarista(const QVariant &codigoEntidade);
void preenchePropriedade(korva::db::Connection &c, LinhaDocumento &linha);

// The invoice's referenced documents, by key.
std::vector<LinhaDocumento> documentosDaNota(korva::db::Connection &c, double sequencialNota);

} // namespace korva::items
