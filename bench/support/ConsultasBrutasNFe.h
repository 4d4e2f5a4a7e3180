#pragma once

// The rows an NF-e's text is made of, read for a batch of invoices as a plain program would read them: written by
// hand and set-based, every part read once for the whole batch (the invoices' list in place of %1), the notes in
// force of the company's model and environment in one read of their table. The raw sides of the text and send
// benchmarks run them through Qt SQL directly.

#include "bench/support/SqlBruto.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace bench_bruto {

inline const char *const kConsultasNFe[] = {
    "SELECT V.*, P.VERSAO_XML, P.IDENTIFICACAO_AMBIENTE_NFE, P.ENVIA_HASH_RESP_TECNICO, P.ID_CSRT_RESP_TECNICO, E.TIPO_PESSOA, "
    "E.REGIME_TRIBUTARIO, VP.NAO_ENVIAR_TRANSP_OP_INTERMUN, M.CODIGO AS MODELO, CP.CNPJ_INTERMEDIADOR, CP.IDENTIFICACAO_PERFIL "
    "FROM KORVA_NFE.VW_NFE2 V JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA "
    "JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
    "LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA WHERE V.ID_NOTA IN (%1) AND V.VISUALIZAR = 1 "
    "ORDER BY V.ID_NOTA",
    "SELECT * FROM KORVA_NFE.VW_ITEM_NFE2 WHERE ID_NOTA IN (%1) ORDER BY ID_NOTA, NUMERO_ITEM",
    "SELECT D.ID_NOTA_FISCAL, R.CHAVE_ACESSO, R.SERIE, R.NUMERO_DOCUMENTO, X.CUF, X.AAMM, X.DOCUMENTO, X.IE FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D "
    "JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA "
    "LEFT JOIN KORVA_NFE.VW_DOCUMENTO_REFERENCIADO2 X ON X.ID_NOTA_FISCAL = R.ID_NOTA_FISCAL WHERE D.ID_NOTA_FISCAL IN (%1)",
    "SELECT * FROM KORVA_NFE.VW_NFE_REFERENCIA2 WHERE ID_NOTA IN (%1)",
    "SELECT F.ID_NOTA_FISCAL AS ID_NOTA, F.NFAT, F.VORIG, F.VDESC, F.VLIQ, F.NDUP, F.DVENC, F.VDUP FROM KORVA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL IN (%1)",
    "SELECT ID_NOTA, UF_SAIDA_PAIS, LOCAL_EXPORTA FROM KORVA_NFE.VW_COMERCIO_EXTERIOR2 WHERE ID_NOTA IN (%1)",
    "SELECT ID_NOTA_FISCAL, CPF_CNPJ FROM KORVA_NFE.NOTA_FISCAL_AUTORIZA_XML WHERE ID_NOTA_FISCAL IN (%1)",
    "SELECT D.* FROM KORVA_NFE.VW_ITEM_DI2 D JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = D.ID_ITEM_NOTA WHERE I.ID_NOTA IN (%1)",
    "SELECT A.* FROM KORVA_NFE.VW_ITEM_DI_ADICAO2 A JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = A.ID_ITEM_NOTA WHERE I.ID_NOTA IN (%1)",
    "SELECT C.* FROM KORVA_NFE.ITEM_NOTA_CREDITO_PRESUMIDO C JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = C.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA IN (%1)",
    "SELECT X.* FROM KORVA_NFE.VW_ITEM_EXPORTACAO2 X JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA WHERE I.ID_NOTA IN (%1)",
    "SELECT X.* FROM KORVA_NFE.VW_ITEM_EXPORTACAO_INDIRETA2 X JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA IN (%1)",
    "SELECT I.ID_NOTA, O.INDICADOR_IMPORTACAO, O.CODIGO_UF_ORIGEM, O.PERCENTUAL_ORIGEM FROM KORVA_NFE.VW_ITEM_NFE2 I "
    "JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.CODIGO_PRODUTO = I.CODIGO_PRODUTO_VENDA WHERE I.ID_NOTA IN (%1)",
    "SELECT ID_NOTA, CAMPO, TEXTO FROM KORVA_NFE.VW_OBS_CONT2 WHERE ID_NOTA IN (%1)",
    "SELECT T.CODIGO_TECNICO, T.VERSAO, T.DATA_VIGENCIA FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA T WHERE T.CODIGO_EMPRESA IN "
    "(SELECT NF.CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL NF WHERE NF.ID_NOTA_FISCAL IN (%1)) AND T.MODELO_DOCUMENTO = '55' AND T.AMBIENTE = 'H'",
};

// The texts of a batch made raw: its rows read by the statements above, a text per invoice made of its rows'
// fields (a line per field with a value, as a document's text has them), and each text stored, in one transaction.
class TextosNFe
{
public:
    TextosNFe(const QSqlDatabase &db, const QString &lista)
        : m_grava(db, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :T WHERE ID_NOTA_FISCAL = :N"))
    {
        for (const char *sql : kConsultasNFe)
            m_partes.push_back(std::make_unique<Sql>(db, QString::fromUtf8(sql).arg(lista)));
    }

    void leEGrava(QSqlDatabase &db, const std::vector<int> &notas)
    {
        std::map<int, QString> textos;
        for (const auto &parte : m_partes) {
            QSqlQuery &q = parte->roda();
            const Sql::Campos campos(q);
            const int colunaNota = std::max(0, q.record().indexOf(QStringLiteral("ID_NOTA")));
            while (q.next())
                campos.acrescenta(q, textos[q.value(colunaNota).toInt()]);
        }
        db.transaction();
        for (int nota : notas)
            m_grava.roda({{"T", textos[nota]}, {"N", nota}});
        db.commit();
    }

private:
    std::vector<std::unique_ptr<Sql>> m_partes;
    Sql m_grava;
};

} // namespace bench_bruto
