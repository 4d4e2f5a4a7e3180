#pragma once

// The document-manager client of the suite's tests, set up for the stand-in's user "u" / "s" of group G1
// and the company CNPJ 11222333000181, delimiter "|".
#include "edoc_manager/core/ClienteManager.h"

#include <QString>

namespace korva::test {

// `cnpj`: the company logged in, which the manager takes as the issuer of every document it signs.
inline void configuraClienteTeste(edoc_manager::ClienteManager &cliente, quint16 porta, const QString &cnpj = QStringLiteral("11222333000181"))
{
    edoc_manager::ParametrosClienteManager p;
    p.host = QStringLiteral("127.0.0.1");
    p.porta = QString::number(porta);
    p.grupo = QStringLiteral("G1");
    p.usuario = QStringLiteral("u");
    p.senha = QStringLiteral("s");
    p.delimitador = QStringLiteral("|");
    p.cnpj = cnpj;
    cliente.configura(p);
}

} // namespace korva::test
