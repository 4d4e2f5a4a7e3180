/*
 * Seeds a freshly created database with the rows that let one printable document template be found
 * and rendered. The inserts run from parent to child (group, folder, user's access, template,
 * query, parameter) and join through the fixed ids 1, 10 and 31, so those ids must still be free.
 */
#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>

namespace korva::test {

// Document model 31, "TERMO DE COMPROMISSO", in a folder of the connection's user: one title line
// "<titulo> <<CAB.SEQUENCIAL_ROMANEIO>>" fed by the shipping list :SEQUENCIAL_ROMANEIO (a text parameter).
inline void insereModeloTermoCompromisso(db::Connection &c, const QString &titulo)
{
    c.execute(QStringLiteral("INSERT INTO KORVA.GRUPO_DOCUMENTO (ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (1, 'EXPEDICAO')"));
    c.execute(QStringLiteral("INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (10, 1)"));
    // Bound to the name the connection is logged in with, so the group belongs to whichever user
    // runs the test.
    c.execute(QStringLiteral("INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (1, :U)"), {{QStringLiteral("U"), c.user()}});
    // The title is pasted into the JSON text as it comes, so it must hold no double quote or
    // backslash.
    const QByteArray termo = R"({"formato": "korva-relatorio", "titulo": "Termo de Compromisso", "bandas": [
      {"tipo": "titulo", "altura": 10, "elementos": [{"texto": ")" + titulo.toUtf8() +
                             R"( <<CAB.SEQUENCIAL_ROMANEIO>>", "x": 0, "y": 0, "largura": 190, "altura": 8}]}]})";
    db::Params modelo{{QStringLiteral("ID"), 31}, {QStringLiteral("D"), QStringLiteral("TERMO DE COMPROMISSO")}};
    // Set apart from the other values because the layout's UTF-8 bytes need the Blob type stated.
    modelo.set(QStringLiteral("M"), termo, db::ParamType::Blob);
    c.execute(QStringLiteral("INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, NOME_ARQUIVO, MODELO, ID_GRUPO_DOCUMENTO_PASTA) "
                             "VALUES (:ID, :D, 'R', NULL, :M, 10)"),
              modelo);
    // The name CAB is the prefix the title's placeholder uses, and the selected column is the part
    // after its dot.
    c.execute(QStringLiteral("INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) "
                             "VALUES (311, 31, 'CAB', 'SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, LABEL, TIPO, VALOR_DEFAULT, TAMANHO, ORDEM, "
                             "PESQUISA_DESCRICAO, PARAMETRO_INTERNO) VALUES (31, 'SEQUENCIAL_ROMANEIO', 'Romaneio:', 'Caracter', NULL, 120, 1, 0, 0)"));
}

} // namespace korva::test
