#pragma once

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "platform/db/Connection.h"

#include <QDateTime>

namespace korva::test {

// A cattle purchase order and a shipping list of company 1 as both managers list them:
// - order 40: a closed settlement whose producer's invoice (entry invoice 151) is NF-e 80, number 601, in
//   typing (P), and whose plant's entry invoice (152) is NF-e 81, number 602, authorised; order 41 has none;
// - shipping list 500: output notes 351 (NF-e 82, number 702, P, movement 17/12/2026) and 352 (NF-e 83,
//   number 701, authorised, movement 16/12/2026), put in this session's key list 14 when `naLista`.
inline void insereOrdemCompraERomaneio(db::Connection &c, bool naLista = true)
{
    for (const char *sql : {
             "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO) VALUES (71, 40, 1)",
             "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (71, 151, 'F')",
             "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (71, 152, 'P')",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ID_NOTA_FISCAL) VALUES (151, 1, 601, '1', 80)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ID_NOTA_FISCAL) VALUES (152, 1, 602, '1', 81)",
             "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (500)",
             "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) VALUES (351, 1, 500, 82)",
             "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) VALUES (352, 1, 500, 83)",
         })
        c.execute(QString::fromUtf8(sql));
    const struct
    {
        int id, numero;
        const char *situacao;
        int dia;
    } nfes[] = {{80, 601, "P", 15}, {81, 602, "A", 15}, {82, 702, "P", 17}, {83, 701, "A", 16}};
    for (const auto &n : nfes)
        c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                 "DATA_SAIDA_ENTRADA, SITUACAO, VALOR_TOTAL, FORMA_EMISSAO) VALUES (:I, 1, :N, '1', :D, :D, :S, 1234.5, 1)"),
                  {{QStringLiteral("I"), n.id},
                   {QStringLiteral("N"), n.numero},
                   {QStringLiteral("D"), QDateTime(QDate(2026, 12, n.dia), QTime(0, 0))},
                   {QStringLiteral("S"), QString::fromLatin1(n.situacao)}});
    if (naLista)
        c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:C, 500, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                  {{QStringLiteral("C"), edoc_manager::ChaveRomaneios}});
}

inline int linhasListaRomaneios(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C"), {{QStringLiteral("C"), edoc_manager::ChaveRomaneios}})
        .toInt();
}

} // namespace korva::test
