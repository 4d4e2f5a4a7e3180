#pragma once

#include "items/core/DocumentosReferenciados.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
class ResultSet;
} // namespace korva::db

namespace korva::entry_invoice {

// ---- Related documents ("Documentos Relacionados") ----

// The invoice's related documents, every kind in one list (parameter :SEQUENCIAL_NOTA_ENTRADA): related
// entry invoices of a client and of a supplier, output invoices, producer invoices with or without their
// cattle receipt, rows that matched no stored document, producer invoices typed in (and imported rows
// that were not found, shown as "Inconsistência") and CT-e. Every branch has the same columns; the typed
// producer invoices keep their data in the row's document columns (ESPECIE, SERIE, NUMERO_DOCUMENTO,
// DATA_EMISSAO, CHAVE_ACESSO), so the first six branches leave out the rows of kind "C", "P" and "I".
QString SQLDocumentosRelacionados();
korva::db::ResultSet documentosRelacionados(korva::db::Connection &c, double sequencialNota);

// The invoice as the related-document rules read it: the stored values the new row takes.
struct NotaDocumentos
{
    items::NotaReferenciadora referencia; // key, kind, manual apportionment, partner, category, total
    QString razaoSocialFornecedor;
    QVariant idPropriedadeRural;
    QString descPropriedadeRural;
    QVariant dataEmissao;
};

// Defaults of a new row: the share still pending under manual apportionment; for kind "NP" a producer
// invoice ("NFP", model 4, TIPO "P") of the invoice's supplier and property when it has both.
items::LinhaDocumento novaLinhaDocumento(korva::db::Connection &c, const NotaDocumentos &nota);

// The pending value and the share limit are items::retornaValorPendenteRel and
// items::validaValorRateioDocRel, which the dialog's save runs as well.

// Saves a row typed in the dialog: the kind's rules of items::gravaDocumentoReferenciado (under manual
// apportionment the share limit; a whole load list in one transaction); all or nothing. Returns the
// rows written; a refusal raises items::RecusaDocumento and writes nothing.
int gravaDocumentoRelacionado(korva::db::Connection &c, const NotaDocumentos &nota, const items::LinhaDocumento &linha);

// Deletes one related row at once, apart from the invoice's own save.
void excluiDocumentoRelacionado(korva::db::Connection &c, double idLinha);

// What choosing the kind of related documents shows: the manual-apportionment box only for "NE"; the
// column "Valor Frete" only for "NS" on a freight invoice when freight is closed with the invoicing.
struct EstadoTipoDocumentos
{
    bool rateioManualVisivel = false;
    bool valorFreteVisivel = false;
};
EstadoTipoDocumentos estadoTipoDocumentos(const QString &tipo, bool ehFrete, bool fechamentoFreteFaturamento);

// ---- Freight links ("Rateio de Frete") ----

// The entry invoices whose freight the invoice :SEQUENCIAL_NOTA_FRETE carries, with their supplier.
QString SQLFreteNota();
// Links `notaEntrada` to the freight invoice `notaFrete` (own transaction). When its entry date differs
// from the freight invoice's, `confirma` is asked the question; a No stores nothing and returns 0.
// Returns the link's key.
double gravaFreteNota(korva::db::Connection &c, double notaFrete, const QDate &dataEntradaFrete, double notaEntrada,
                      const std::function<bool(const QString &pergunta)> &confirma);
void excluiFreteNota(korva::db::Connection &c, double sequencialFrete);

} // namespace korva::entry_invoice
