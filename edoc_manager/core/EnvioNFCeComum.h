#pragma once

// What the point of sale's send (EnvioNFCe.cpp) and its follow-ups (EnvioNFCePdv.cpp) share: the tape's
// green and separator, the consultation's fields, the coupon's key parameter and a form value's encoding.
#include "platform/db/Params.h"

#include <QColor>
#include <QString>
#include <QUrl>

namespace korva::edoc_manager::nfce_comum {

inline const QColor VerdeFita(0, 128, 0);
inline const QString Linha40 = QString(40, QLatin1Char('-'));
inline constexpr const char *CamposConsulta =
    "nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario";

inline korva::db::Params porCupom(double id)
{
    return korva::db::Params{}.set(QStringLiteral("P_ID_CUPOM"), id, korva::db::ParamType::Float);
}

inline QString codificaCampo(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

} // namespace korva::edoc_manager::nfce_comum
