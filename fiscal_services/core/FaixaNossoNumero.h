#pragma once

#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The nosso-número range of a collection account: whether the next number lies past the range's end and
// the warning to show when the range has run out or is about to.
struct SituacaoFaixaNossoNumero
{
    bool esgotada = false; // the next number lies past NOSSO_NUMERO_FIM
    QString mensagem;      // empty: nothing to show
};

// Reads the account's range and last number used (per bank or per account, by the bank's numbering) for
// the bank code and account given. No row, no end of range or any error: nothing to show, not exhausted.
SituacaoFaixaNossoNumero SituacaoFaixa(db::Connection &c, const QVariant &codigoBanco, const QVariant &seqNumeroConta);

} // namespace korva::fiscal_services
