/*
 * Lists the EPEC contingency invoices with their counters and prepares a chosen set of them for
 * the manager. Preparation clears the working key lists, optionally rebuilds each invoice through
 * the database packages, then enters its id in lists 1 and 2. List 2 feeds back into the list
 * statement, so an invoice handed over stays visible after its situation leaves P or R. The
 * connection passed in serves the reading and the rebuild, while the key lists are written through
 * the globals routines.
 */
#include "fiscal_services/core/AcompanhamentoEpec.h"

#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

namespace korva::fiscal_services {

namespace {

// The statement's text, so that the one who reads the database's log finds where it came from.
const QString SqlNotas = QStringLiteral(
    "/*9038*/ SELECT CASE WHEN NF.SITUACAO IN ('P', 'D', 'R') THEN 1 ELSE 0 END AS SEL, "
    "COALESCE(M.CODIGO, '55') AS MODELO, NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, "
    "SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) AS SITUACAO_NOTA, "
    "SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) AS MODO, "
    "NF.CATEGORIA, NF.ID_ENTIDADE_DEST, ENT.CODIGO_ENTIDADE AS CODIGO_ENTIDADE_DEST, ENT.NOME AS NOME_DEST, "
    "NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL, "
    "COALESCE(NF.USUARIO_CRIACAO, '') || ' ' || COALESCE(SUBSTR(KORVA.FORMATA_DATA_HORA(NF.DATA_CRIACAO), 1, 10), '') AS CRIACAO, "
    "NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO, "
    "NF.PESO_BRUTO, ENT.NOME AS RAZAO, "
    "SUM(CASE WHEN NF.SITUACAO IN ('R', 'P') THEN 1 ELSE 0 END) OVER () AS QTD_ERROS, "
    "SUM(CASE WHEN NF.SITUACAO = 'A' THEN 1 ELSE 0 END) OVER () AS QTD_AUTORIZADOS, "
    "COUNT(*) OVER () AS QTD_TOTAL "
    "FROM KORVA_NFE.NOTA_FISCAL NF "
    "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
    "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
    "WHERE (NF.FORMA_EMISSAO = 4 AND NF.SITUACAO IN ('P', 'R')) "
    "OR NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 2) "
    "ORDER BY NF.NUMERO_DOCUMENTO");

// The source items of an invoice by its origin (an 'FE' invoice has both species and descriptions).
const QString SqlItensOrigem = QStringLiteral(
    "SELECT 1 AS ORDEM, I.ID_ITEM_SAIDA_PRODUTO AS ITEM FROM KORVA_VEN.ITEM_SAIDA_PRODUTO I "
    "WHERE :ORIGEM = 'F' AND I.SEQUENCIAL_NOTA_SAIDA = :SEQ "
    "UNION ALL SELECT 2, I.SEQUENCIAL_ITEM_NOTA_SERVICO FROM KORVA_MAT.ITEM_NOTA_SERVICO I "
    "WHERE :ORIGEM = 'A' AND I.SEQUENCIAL_NOTA_SAIDA = :SEQ "
    "UNION ALL SELECT 3, I.SEQUENCIAL_ITEM_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA I "
    "WHERE :ORIGEM = 'ES' AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 4, I.ID_ITEM_ESPECIE_NOTA FROM KORVA_PEC.ITEM_ESPECIE_NOTA I "
    "WHERE :ORIGEM IN ('FEA', 'FE') AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 5, I.ID_ITEM_DESCRICAO_NOTA FROM KORVA_PEC.ITEM_DESCRICAO_NOTA I "
    "WHERE :ORIGEM IN ('FEM', 'FE') AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 6, I.ID_DEVOLUCAO_CLIENTE_ITEM FROM KORVA_VEN.DEVOLUCAO_CLIENTE_ITEM I "
    "JOIN KORVA_VEN.DEVOLUCAO_CLIENTE_NOTA N ON N.ID_DEVOLUCAO_CLIENTE_NOTA = I.ID_DEVOLUCAO_CLIENTE_NOTA "
    "JOIN KORVA_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = N.ID_DEVOLUCAO_CLIENTE "
    "WHERE :ORIGEM = 'DS' AND D.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 7, I.ID_ITEM_NOTA_DEVOLUCAO FROM KORVA_PEC.ITEM_NOTA_DEVOLUCAO I "
    "JOIN KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO E ON E.ID_ENTRADA_NOTA_DEVOLUCAO = I.ID_ENTRADA_NOTA_DEVOLUCAO "
    "JOIN KORVA_MAT.NOTA_DEVOLUCAO D ON D.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO "
    "WHERE :ORIGEM = 'DE' AND D.SEQUENCIAL_NOTA_SAIDA = :SEQ "
    "ORDER BY 1, 2");

} // namespace

// Gives out the same constant that leNotasContingenciaEpec runs, so both always use one statement.
QString sqlNotasContingenciaEpec()
{
    return SqlNotas;
}

// Copies each result row into a record by column name, so a column renamed in the statement must
// be renamed here too. An empty result gives an empty list with all three totals at 0.
ListaContingenciaEpec leNotasContingenciaEpec(db::Connection &conexao)
{
    ListaContingenciaEpec lista;
    const db::ResultSet linhas = conexao.query(SqlNotas);
    lista.notas.reserve(size_t(linhas.rowCount()));
    for (int i = 0; i < linhas.rowCount(); ++i) {
        const auto v = [&](const char *coluna) { return linhas.value(i, QString::fromLatin1(coluna)); };
        NotaContingenciaEpec n;
        n.sel = v("SEL").toInt();
        n.modelo = v("MODELO").toString();
        n.especie = v("ESPECIE").toString();
        n.serie = v("SERIE").toString();
        // Columns kept as QVariant preserve a database null, which the converted ones lose: a null
        // number becomes 0 and a null date an invalid QDate.
        n.numeroDocumento = v("NUMERO_DOCUMENTO");
        n.situacaoNota = v("SITUACAO_NOTA").toString();
        n.modo = v("MODO").toString();
        n.categoria = v("CATEGORIA");
        n.idEntidadeDest = v("ID_ENTIDADE_DEST");
        n.codigoEntidadeDest = v("CODIGO_ENTIDADE_DEST");
        n.nomeDest = v("NOME_DEST").toString();
        n.dataEmissao = v("DATA_EMISSAO").toDate();
        n.dataSaidaEntrada = v("DATA_SAIDA_ENTRADA").toDate();
        n.valorTotal = v("VALOR_TOTAL").toDouble();
        n.criacao = v("CRIACAO").toString();
        n.idNotaFiscal = v("ID_NOTA_FISCAL").toInt();
        n.chaveAcesso = v("CHAVE_ACESSO").toString();
        n.situacao = v("SITUACAO").toString();
        n.codigoEmpresa = v("CODIGO_EMPRESA");
        n.tipoDocumento = v("TIPO_DOCUMENTO");
        n.formaEmissao = v("FORMA_EMISSAO");
        n.pesoBruto = v("PESO_BRUTO");
        n.razao = v("RAZAO").toString();
        // The window sums repeat the same totals on every row, so overwriting them at each pass is
        // harmless. With rows in situations P, R, D and A, every row carries 2 errors, 1
        // authorised and 4 in total; D counts only in the total.
        lista.qtdErros = v("QTD_ERROS").toInt();
        lista.qtdAutorizados = v("QTD_AUTORIZADOS").toInt();
        lista.qtdTotal = v("QTD_TOTAL").toInt();
        lista.notas.push_back(std::move(n));
    }
    return lista;
}

// For example, 3 sent out of 10 gives "3 / 10".
QString textoDocumentosEnviados(int qtdEnvio, int qtdTotal)
{
    return QString::number(qtdEnvio) + QStringLiteral(" / ") + QString::number(qtdTotal);
}

// Rebuilds the header first and then its items one by one, all from the source document that
// SEQUENCIAL_NOTA and ORIGEM point to. Inside a transaction the caller already opened, it neither
// commits nor rolls back, and the caller must settle the outcome.
void RegeraNFe(db::Connection &conexao, int idNotaFiscal)
{
    const db::ResultSet nota = conexao.query(
        QStringLiteral("SELECT SEQUENCIAL_NOTA, ORIGEM FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :P_ID_NOTA_FISCAL"),
        db::Params{}.set(QStringLiteral("P_ID_NOTA_FISCAL"), idNotaFiscal, db::ParamType::Integer));
    // Checked before the transaction and the replication switch, so an unknown id leaves nothing
    // to undo.
    if (nota.isEmpty())
        throw core::Exception(QStringLiteral("A NFe %1 não foi encontrada para ser regerada.").arg(idNotaFiscal));
    const QVariant sequencial = nota.value(0, QStringLiteral("SEQUENCIAL_NOTA"));
    const QString origem = nota.value(0, QStringLiteral("ORIGEM")).toString();
    // The two routines differ in the name of their key parameter. GERAR_ITEM_NFE does not end with
    // "GERAR_NFE", so it falls to P_ITEM; a new routine passed here must fit one of the two.
    const auto chama = [&](const QString &rotina, const QVariant &chave) {
        db::Params p;
        if (rotina.endsWith(u"GERAR_NFE"))
            p.set(QStringLiteral("P_SEQUENCIAL"), chave, db::ParamType::Float);
        else
            p.set(QStringLiteral("P_ITEM"), chave, db::ParamType::Float);
        p.set(QStringLiteral("P_ORIGEM"), origem, db::ParamType::String);
        p.set(QStringLiteral("P_TIPO"), 1, db::ParamType::Integer);
        conexao.call(rotina, p);
    };
    // True when no transaction was open on entry; only then does this call begin, commit or roll
    // back one.
    const bool propria = !conexao.inTransaction();
    if (propria)
        conexao.startTransaction();
    db::Params vazio;
    try {
        conexao.call(QStringLiteral("KORVA.PKG_RPL.ENABLE_REPLICATION_MODE"), vazio);
        chama(QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.GERAR_NFE"), sequencial);
        // The origin switches on the matching branches of the union. Origin 'FE' matches two:
        // species items 12 and 15 and description item 7 come back as 12, 15, 7, because the
        // branch number sorts before the item key. An origin no branch knows gives no rows, and
        // only the header is rebuilt.
        const db::ResultSet itens = conexao.query(SqlItensOrigem, db::Params{}
                                                                      .set(QStringLiteral("ORIGEM"), origem, db::ParamType::String)
                                                                      .set(QStringLiteral("SEQ"), sequencial, db::ParamType::Float));
        for (int i = 0; i < itens.rowCount(); ++i)
            chama(QStringLiteral("KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"), itens.value(i, QStringLiteral("ITEM")));
        if (propria)
            conexao.commit();
        conexao.call(QStringLiteral("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE"), vazio);
    } catch (const core::Error &e) {
        // Replication is switched back on even when the failure came early. A second failure here
        // is swallowed so that it cannot replace the first error.
        try {
            conexao.call(QStringLiteral("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE"), vazio);
        } catch (const core::Error &) {
            // The error that stopped the rebuild is the one to report.
        }
        // The transaction is tested again because the error may come from the switch after the
        // commit, when there is nothing left to roll back.
        if (propria && conexao.inTransaction())
            conexao.rollback();
        // Only the message text travels on; a caller sees a core::Exception, whatever type the
        // original error had.
        throw core::Exception(e.message());
    }
}

// With `regenerar` and no transaction open, each rebuild commits by itself, so a failure on the
// third id leaves the first two rebuilt and listed. An empty selection still clears the two lists.
void preparaSelecaoEpec(db::Connection &conexao, const std::vector<int> &idsNotaFiscal, bool regenerar)
{
    // List 2 is deliberately not cleared here: it gathers the ids of successive runs, and the list
    // statement reads it.
    globals::LimpaClausulaIn(ClausulaSelecionadasGerenciador);
    globals::LimpaClausulaIn(ClausulaTitulosBoleto);
    for (const int id : idsNotaFiscal) {
        if (regenerar)
            RegeraNFe(conexao, id);
        // Comes after the rebuild, so an invoice whose rebuild raised never reaches the manager's
        // list.
        globals::InsereClausulaIn(ClausulaSelecionadasGerenciador, id);
        globals::InsereClausulaIn(ClausulaEnviadasEpec, id);
    }
}

} // namespace korva::fiscal_services
