#pragma once

// What the NF-e text file's units share: the field conventions of its queries and the failing step's message.

#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "platform/core/Errors.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <map>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services::texto_nfe {

inline const QString kBranco = QStringLiteral(" ");
inline const QChar kCR = QLatin1Char('\r');
constexpr int kLimiteObservacao = 4344;

// A text as the queries give it: trimmed, a single blank when nothing is left.
inline QString txt(const QString &v)
{
    const QString t = v.trimmed();
    return t.isEmpty() ? kBranco : t;
}
inline QString txt(const QVariant &v)
{
    return v.isNull() ? kBranco : txt(v.toString());
}
inline bool vazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}
// A number with `casas` decimals, a blank when null.
inline QString num(const QVariant &v, int casas = 2)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? kBranco : ValorNFe(v.toDouble(), casas);
}
inline QString lpad(const QString &t, int n, QChar c = QLatin1Char('0'))
{
    return t.rightJustified(n, c, false);
}
inline int numero(const QString &t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : -1;
}
inline QString semQuebras(QString t)
{
    return t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// A step of the run that failed: its prefix, a carriage return and the underlying message. A step inside
// another (the item query inside the document reader) keeps its own prefix.
class FalhaEtapa : public core::Exception
{
public:
    using core::Exception::Exception;
};

template <class F> auto etapa(const QString &prefixo, F &&f)
{
    try {
        return f();
    } catch (const FalhaEtapa &) {
        throw;
    } catch (const std::exception &e) {
        throw FalhaEtapa(prefixo + kCR + QString::fromUtf8(e.what()));
    }
}

// The documents of a type as the common reader builds them (the invoices on key list 1 with their company,
// counterparty, carrier, items and tax totals), with what the type adds.
std::vector<DocumentoNFe> DocumentosNota(db::Connection &c, const QString &tpnf);

// What a type adds to the documents of the common reader, by sequence number: fields that complete or
// replace the document's, its referenced documents and its titles.
struct ComplementoNFe
{
    ColunasNFe campos;
    std::vector<ColunasNFe> referencias;
    std::vector<ColunasNFe> titulos;
};
using ComplementosNFe = std::map<qint64, ComplementoNFe>;
// The outgoing invoices to a customer, "F" (the billing: shipping list, order, delivery place, seal) and "A"
// (stand-alone: its own payment condition, complement, references): payment, purpose, foreign customer,
// titles and the pieces of the additional information (INF_CPL_SAIDA before the body observations,
// INF_CPL_SAIDA_FIM after them).
ComplementosNFe ComplementosSaidaCliente(db::Connection &c, const QString &tpnf);
// The entry invoices of the cattle settlements ("FE"): nature, payment, weighings, additional information.
ComplementosNFe ComplementosAcertoGado(db::Connection &c);

} // namespace korva::fiscal_services::texto_nfe
