#pragma once

#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::items {

// An imported item's declaration data and its additions: what the import tab shows and clears, and the
// look-ups behind the exporter, intermediary and manufacturer codes.

// "Tipo Intermediador": the intermediary is asked for an import on behalf of others ("Importação por conta
// e ordem", 2) or to order ("Importação por encomenda", 3); any other choice clears it.
bool MostraIntermediador(const QVariant &tipoIntermediador);
// "Via Transporte Intermediador": the merchant-marine renewal value only for "Marítima" (1); any other
// route sets it to 0.
bool MostraAdicionalRenovacao(const QVariant &viaTransporte);

// An active supplier by its code (the exporter, and an addition's manufacturer): its name and entity;
// nothing found (or an empty code) gives both null.
struct FornecedorAtivo
{
    QVariant razaoSocial;
    QVariant idEntidade;
};
FornecedorAtivo LeFornecedorAtivo(db::Connection &c, const QVariant &codigoFornecedor);
// An entity by its key (the intermediary): its name, null when none.
QVariant NomeEntidade(db::Connection &c, const QVariant &idEntidade);

// The before-post check of an addition: its number and its manufacturer are required (warning and false).
bool VerificaAdicao(const QVariant &numeroAdicao, const QVariant &codigoFabricante);

} // namespace korva::items
