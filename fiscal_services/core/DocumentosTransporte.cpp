/*
 * Builds one SQL statement that lists the printable documents of a selection of CT-e and turns its
 * rows into DocumentoTransporte values. documentosTransporte joins one branch per document kind
 * with UNION ALL, and the shared fragments keep the selection, the user's visibility and the
 * column list equal in the branches that use them. The selection is not a parameter: the caller
 * must have filled key list 16 in the connection's session before the call. The resulting list can
 * then go to cteNaoAutorizado, which works on memory alone and gives the message that stops an
 * output.
 */
#include "fiscal_services/core/DocumentosTransporte.h"

#include "platform/db/Connection.h"

namespace korva::fiscal_services {

namespace {

// A query that takes this fragment must name its CT-e table CTE. The 16 is ChaveCTeSelecionados
// written out in the text, so the two have to change together.
const QString kSelecionados = QStringLiteral(
    "CTE.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 16)");
// Needs the model table under the alias M. A model whose folder belongs to no group of the user
// simply yields no row; no message tells the user about it.
const QString kModeloVisivel = QStringLiteral(
    "EXISTS (SELECT 1 FROM KORVA.GRUPO_DOCUMENTO_PASTA PASTA JOIN KORVA.GRUPO_DOCUMENTO_USUARIO GRUPO "
    "ON GRUPO.ID_GRUPO_DOCUMENTO = PASTA.ID_GRUPO_DOCUMENTO WHERE PASTA.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA "
    "AND GRUPO.USUARIO = TRIM(:USUARIO))");
// The subcontracted carrier is a carrier that is not one of the companies.
const QString kSubcontratadoDeFora = QStringLiteral(
    "EXISTS (SELECT 1 FROM KORVA_VEN.ENTIDADE E JOIN KORVA_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE "
    "WHERE E.CODIGO_ENTIDADE = CTE.SUBCONTRATADO_ID_ENTIDADE "
    "AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.EMPRESA EMP WHERE EMP.CGC = E.CPF_CNPJ))");
const QString kColunasCte = QStringLiteral("CTE.ID_CTE, CTE.SITUACAO, CTE.FORMA_EMISSAO, CTE.NUMERO_DOCUMENTO");

} // namespace

std::vector<DocumentoTransporte> documentosTransporte(db::Connection &conexao, const QString &usuario)
{
    // The %1 takes the kind code. These columns must agree with semModelo in number and order,
    // because UNION ALL pairs columns by position and kColunasCte follows both. A model file
    // CONTRATO with CT-e 1234 gives the name CONTRATO-1234.
    const QString modelo = QStringLiteral("M.ID_MODELO_DOCUMENTO, '%1' AS TIPO, M.NOME_ARQUIVO || '-' || CAST(CTE.ID_CTE AS VARCHAR(20)) AS NOME_ARQUIVO, "
                                          "M.MODELO, M.TIPO AS TIPO_DOCUMENTO, ");
    const QString semModelo = QStringLiteral("0 AS ID_MODELO_DOCUMENTO, '%1' AS TIPO, NULL AS NOME_ARQUIVO, NULL AS MODELO, NULL AS TIPO_DOCUMENTO, ");
    // UNION ALL matters for the fuel supplies: two supplies of one trip give identical rows here,
    // and a plain UNION would merge them. In the declarations branch a TOMADOR_PAPEL outside 0 to
    // 4 makes the CASE null, so the join matches nothing and the CT-e gets no DE row.
    const QString sql =
        QStringLiteral("SELECT * FROM (")
        // The service contract of a subcontracted trip, from the company's contract model.
        + QStringLiteral("SELECT ") + modelo.arg(QStringLiteral("CO")) + kColunasCte
        + QStringLiteral(" FROM KORVA_FIS.CTE CTE JOIN KORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = CTE.CODIGO_EMPRESA "
                         "JOIN KORVA.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = PAR.ID_MODELO_DOCUMENTO_CONTRATO WHERE ")
        + kSelecionados
        + QStringLiteral(" AND CTE.TIPO_CTE IN (0, 3) AND EXISTS (SELECT 1 FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP JOIN KORVA_FIS.CTE_VIAGEM V "
                         "ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM WHERE VP.ID_CTE = CTE.ID_CTE AND COALESCE(V.SUBCONTRATACAO, 0) = 1) AND ")
        + kModeloVisivel + QStringLiteral(" AND ") + kSubcontratadoDeFora
        // The declarations the payer requires of the company, for a CT-e that was not replaced.
        + QStringLiteral(" UNION ALL SELECT ") + modelo.arg(QStringLiteral("DE")) + kColunasCte
        + QStringLiteral(" FROM KORVA_FIS.CTE CTE JOIN KORVA_VEN.DOCUMENTOS_TRANSPORTADORA DT ON DT.CODIGO_EMPRESA = CTE.CODIGO_EMPRESA "
                         "AND DT.ID_ENTIDADE = CASE CTE.TOMADOR_PAPEL WHEN 0 THEN CTE.REMETENTE_ID_ENTIDADE WHEN 1 THEN CTE.EXPEDIDOR_ID_ENTIDADE "
                         "WHEN 2 THEN CTE.RECEBEDOR_ID_ENTIDADE WHEN 3 THEN CTE.DESTINATARIO_ID_ENTIDADE WHEN 4 THEN CTE.TOMADOR_ID_ENTIDADE END "
                         "JOIN KORVA.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = DT.ID_MODELO_DOCUMENTO WHERE ")
        + kSelecionados
        + QStringLiteral(" AND CTE.TIPO_CTE IN (0, 3) AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.CTE S WHERE S.ID_CTE_SUBSTITUIDO = CTE.ID_CTE) AND ")
        + kModeloVisivel
        // The freight letter.
        + QStringLiteral(" UNION ALL SELECT ") + semModelo.arg(QStringLiteral("CA")) + kColunasCte + QStringLiteral(" FROM KORVA_FIS.CTE CTE WHERE ")
        + kSelecionados
        + QStringLiteral(" AND CTE.TIPO_CTE IN (0, 3) AND EXISTS (SELECT 1 FROM KORVA_FIS.CTE_CARTA_FRETE CF WHERE CF.ID_CTE = CTE.ID_CTE) AND ")
        + kSubcontratadoDeFora
        // The fuel supply of the CT-e's trip, one row per supply.
        + QStringLiteral(" UNION ALL SELECT ") + semModelo.arg(QStringLiteral("AB")) + kColunasCte
        + QStringLiteral(" FROM KORVA_FIS.CTE CTE JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE = CTE.ID_CTE "
                         "JOIN KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO AB ON AB.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM WHERE ")
        + kSelecionados + QStringLiteral(") DOCUMENTOS ORDER BY ID_CTE, TIPO");
    // The name :USUARIO stands in both the CO and the DE branch; the single named parameter serves
    // both.
    const db::ResultSet r = conexao.query(sql, db::Params{{QStringLiteral("USUARIO"), usuario}});
    std::vector<DocumentoTransporte> lista;
    lista.reserve(std::size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        DocumentoTransporte d;
        d.idModelo = r.value(i, QStringLiteral("ID_MODELO_DOCUMENTO")).toLongLong();
        d.tipo = r.value(i, QStringLiteral("TIPO")).toString();
        d.nomeArquivo = r.value(i, QStringLiteral("NOME_ARQUIVO")).toString();
        d.modelo = r.value(i, QStringLiteral("MODELO")).toByteArray();
        d.tipoDocumento = r.value(i, QStringLiteral("TIPO_DOCUMENTO")).toString().trimmed();
        d.idCte = r.value(i, QStringLiteral("ID_CTE")).toLongLong();
        // Trimmed because cteNaoAutorizado compares the state with exactly "A"; a blank-padded
        // value would count as not authorized.
        d.situacao = r.value(i, QStringLiteral("SITUACAO")).toString().trimmed();
        d.formaEmissao = r.value(i, QStringLiteral("FORMA_EMISSAO")).toInt();
        d.numeroDocumento = r.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString();
        lista.push_back(std::move(d));
    }
    return lista;
}

// Reports the first offending row only, in list order, and an empty list passes. With formaEmissao
// 1, a situacao of "A" passes and any other, even an empty one, is refused; with another
// formaEmissao the state is not looked at.
std::optional<QString> cteNaoAutorizado(const std::vector<DocumentoTransporte> &lista)
{
    for (const DocumentoTransporte &d : lista)
        if (d.situacao != QLatin1String("A") && d.formaEmissao == 1)
            return QStringLiteral("O CT-e ") + d.numeroDocumento + QStringLiteral(" Não esta com situação Autorizada! Por favor Verifique.");
    return std::nullopt;
}

} // namespace korva::fiscal_services
