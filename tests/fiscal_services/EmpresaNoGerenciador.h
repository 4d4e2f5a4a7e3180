#pragma once

#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"

namespace korva::test {

// The company 1 (CNPJ 12.345.678/0001-95, São Paulo), in the document-manager mode, with its login at the
// stand-in server, which starts listening here; false when it could not.
inline bool empresaNoGerenciador(db::Connection &c, standins::GerenciadorDocumentosStandin &servidor)
{
    if (!servidor.listen())
        return false;
    servidor.adicionaUsuario(QStringLiteral("grupo1"), QStringLiteral("fiscal"), QStringLiteral("Senha.Manager-9"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'Frigorífico', '12.345.678/0001-95', 'SP')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, "
                             "EDOC_DELIMITADOR) VALUES (1, 'M', '127.0.0.1', %1, 'grupo1', 'fiscal', 'Senha.Manager-9', '|')")
                  .arg(servidor.porta()));
    return true;
}

} // namespace korva::test
