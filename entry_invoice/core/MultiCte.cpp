/*
 * Imports one listed CT-e by driving import windows from code, and supplies the SQL of that list
 * and of its sales parameters. ImportarMultiCte makes the checks that need no XML; importaMultiCte
 * then reads the layout version, makes a trial reading and drives the window that fits. Refusals
 * and exceptions end in GravaLogErroMultiCTE, which commits its own transaction, so the message
 * does not depend on the import. Two process-wide factories supply the windows of the earlier
 * layouts and have to be in place before a CT-e needs them. The batch flag and the exception
 * handler are swapped for the final run and restored by scope guards.
 */
#include "entry_invoice/core/MultiCte.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "items/core/U_RegraImpostoEntrada.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

namespace korva::entry_invoice {

using namespace korva;
using db::Params;

namespace {

// Both halves of the UNION ALL come from this one template, which keeps their columns aligned by
// position. The kind swaps the eight leading columns, the PDF, the table and the join. A column
// added to one branch of colunas needs a counterpart in the other, NULL where that table has none,
// or the database rejects the union.
QString parteMultiCte(bool complementar)
{
    const QString colunas = complementar
                                ? QStringLiteral("'MultiCTe Complementar' AS TIPO, I.ID_MULTICTE_COMPLEMENTAR AS ID_ITEM_MULTICTE, NULL AS SEQUENCIAL_ROMANEIO, "
                                                 "NULL AS SEQUENCIAL_PEDIDO, I.INTEGRADO, I.PROTOCOLO_INTEGRACAO, NULL AS PROTOCOLO_INTEGRACAO_CARGA, "
                                                 "NULL AS TOKEN_NF")
                                : QStringLiteral("'MultiCTe' AS TIPO, I.ID_ITEM_MULTICTE, I.SEQUENCIAL_ROMANEIO, I.SEQUENCIAL_PEDIDO, I.INTEGRADO, "
                                                 "I.PROTOCOLO_INTEGRACAO, I.PROTOCOLO_INTEGRACAO_CARGA, I.TOKEN_NF");
    // INNER drops a complementary freight whose key has no MDE_CONSULTARETORNO row, while LEFT
    // keeps an ordinary item with those columns null. The upper date bound is excluded, so a CT-e
    // issued late on the last day still counts. With ELIMINAR_FILTRO_DATA = 1 the dates are not
    // tested, and rows without an emission date appear too. The marker follows the last condition,
    // so a text put in its place has to bring its own AND.
    return QStringLiteral(
               "SELECT %1,\n"
               "       I.CTE_NUMERO, I.CTE_SERIE, I.CTE_CHAVE_ACESSO, I.CTE_DATA_EMISSAO, I.CTE_SITUACAO, I.CTE_XML, %2 AS CTE_PDF, I.CTE_LOG_ERROS,\n"
               "       I.CTE_FINALIZADO, MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SITUACAO_NFE AS SITUACAO, MDE.SERIE, MDE.NNF, MDE.CNPJ_EMITENTE AS CNPJ,\n"
               "       MDE.NOME_EMITENTE AS NOMEEMITENTE, MDE.VALOR_TOTAL AS VALORTOTAL, MDE.DHEMI AS DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA AS ESPECIE,\n"
               "       CASE WHEN MDE.XML_DOWNLOAD = 'S' THEN 'Sim' ELSE 'Não' END AS XML, MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,\n"
               "       COALESCE(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) AS CODIGO_CLIENTE_FORNECEDOR,\n"
               "       CASE I.CTE_SITUACAO WHEN 'A' THEN 'Autorizada' WHEN 'C' THEN 'Cancelada' WHEN 'G' THEN 'Denegada' WHEN 'D' THEN 'Digitação'\n"
               "            WHEN 'P' THEN 'Processamento' WHEN 'R' THEN 'Rejeitada' WHEN 'T' THEN 'Transmitida' WHEN 'V' THEN 'Validada'\n"
               "            WHEN 'I' THEN 'Incompleta' END AS DESCRICAO_CTE_SITUACAO,\n"
               "       N.SEQUENCIAL_NOTA_ENTRADA, N.SITUACAO AS SITUACAO_NOTA_ENTRADA, N.NOTA_ENTRADA AS DOCUMENTO_NOTA_ENTRADA,\n"
               "       N.DATA_EMISSAO AS EMISSAO_NOTA_ENTRADA, N.SERIE AS SERIE_NOTA_ENTRADA\n"
               "  FROM %3 I\n"
               "  %4 JOIN KORVA_FIS.MDE_CONSULTARETORNO MDE ON MDE.CHAVE = I.CTE_CHAVE_ACESSO\n"
               "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CGC = MDE.CNPJ_EMITENTE\n"
               "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CGC = MDE.CNPJ_EMITENTE\n"
               "  LEFT JOIN (SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.SITUACAO, NE.NOTA_ENTRADA, NE.NOTA_ENTRADA AS NUMERO_DOCUMENTO, NE.DATA_EMISSAO,\n"
               "                    NE.SERIE, NE.CODIGO_CLIENTE, NE.CODIGO_FORNECEDOR, NE.CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA NE) N\n"
               "         ON N.CHAVE_ACESSO_NFE = I.CTE_CHAVE_ACESSO\n"
               " WHERE I.CTE_FINALIZADO = 0\n"
               "   AND (:ELIMINAR_FILTRO_DATA = 1 OR (I.CTE_DATA_EMISSAO >= :DATA_INICIAL AND I.CTE_DATA_EMISSAO < :DATA_FINAL_SEGUINTE))\n"
               "/*FILTRO*/\n")
        .arg(colunas, complementar ? QStringLiteral("NULL") : QStringLiteral("I.CTE_PDF"),
             complementar ? QStringLiteral("KORVA_VEN.MULTICTE_COMPLEMENTAR") : QStringLiteral("KORVA_VEN.ITEM_MULTICTE"),
             complementar ? QStringLiteral("INNER") : QStringLiteral("LEFT"));
}

// Any other text, an empty one included, counts as the ordinary kind and leads to ITEM_MULTICTE.
// Case is ignored, but surrounding spaces are not trimmed.
bool complementar(const QString &tipo)
{
    return tipo.toUpper() == QLatin1String("MULTICTE COMPLEMENTAR");
}

// A function static is built on first use, so a module that installs its factory while loading
// does not depend on the initialisation order of globals.
FabricaImportacaoXmlLegada &fabricaLegada()
{
    static FabricaImportacaoXmlLegada f;
    return f;
}

// A second slot of the same type, kept apart so that installing one window does not replace the
// other.
FabricaImportacaoXmlLegada &fabricaAntiga()
{
    static FabricaImportacaoXmlLegada f;
    return f;
}

struct ParametrosMultiCte
{
    bool encontrado = false;
    int categoria = 0;
    int categoriaComplementar = 0;
    QVariant contaContabil;
    QVariant objetoCusto;
    QString descricaoConta;
    QString descricaoObjeto;
    int possuiCentroCusto = 0;
    QVariant conta;
};

// Reads just the first row. With no row the struct keeps its defaults, and the category 0 then
// makes ImportarMultiCte stop at its category message.
ParametrosMultiCte leParametros(db::Connection &conexao, double empresa)
{
    const db::ResultSet r = conexao.query(SQLParametroMultiCte(), Params{}.set(QStringLiteral("CODIGO_EMPRESA"), empresa));
    ParametrosMultiCte p;
    if (r.isEmpty())
        return p;
    auto v = [&r](const char *c) { return r.value(0, QLatin1String(c)); };
    p.encontrado = true;
    p.categoria = v("MULTICTE_CATEGORIA").toInt();
    p.categoriaComplementar = v("MULTICTE_COMP_CATEGORIA").toInt();
    p.contaContabil = v("MULTICTE_CONTA_CONTABIL_ORIGINAL");
    // The _ORIGINAL column is read because the plain MULTICTE_OBJETO_CUSTO turns null into 0, and
    // the later check tells a missing cost object by its null.
    p.objetoCusto = v("MULTICTE_OBJETO_CUSTO_ORIGINAL");
    p.descricaoConta = v("DESCR_CONTA_CONTABIL_MC").toString();
    p.descricaoObjeto = v("DESCR_OBJETO_CUSTO_MC").toString();
    p.possuiCentroCusto = v("POSSUI_CENTRO_CUSTO").toInt();
    // Taken from the joined account row; this is the account number later handed to SetMultiCte.
    p.conta = v("CONTA");
    return p;
}

} // namespace

QString SQLMultiCTE()
{
    // The order is given by position because it applies to the whole union. Column 2 is
    // ID_ITEM_MULTICTE, which the second half fills from ID_MULTICTE_COMPLEMENTAR, so both kinds
    // are interleaved by descending id.
    return parteMultiCte(false) + QStringLiteral("UNION ALL\n") + parteMultiCte(true) + QStringLiteral(" ORDER BY 2 DESC");
}

// CODIGO_EMPRESA occurs four times in the text but is set once, by name, in leParametros. FILIAL
// is read from the branch to its head: for company 5, a branch of company 1, the rows of 5 and of
// 1 both qualify, for the account as for the parameters.
QString SQLParametroMultiCte()
{
    // The account must be one of the company's (or of a company it heads): a parameter row with another
    // account is not returned.
    return QStringLiteral(
        "SELECT P.CODIGO_EMPRESA, COALESCE(P.MULTICTE_CATEGORIA, 0) AS MULTICTE_CATEGORIA,\n"
        "       COALESCE(P.MULTICTE_COMP_CATEGORIA, 0) AS MULTICTE_COMP_CATEGORIA,\n"
        "       COALESCE(P.MULTICTE_CONTA_CONTABIL, 0) AS MULTICTE_CONTA_CONTABIL, COALESCE(P.MULTICTE_OBJETO_CUSTO, 0) AS MULTICTE_OBJETO_CUSTO,\n"
        "       P.MULTICTE_CONTA_CONTABIL AS MULTICTE_CONTA_CONTABIL_ORIGINAL, P.MULTICTE_OBJETO_CUSTO AS MULTICTE_OBJETO_CUSTO_ORIGINAL,\n"
        "       CC_MC.DESCRICAO AS DESCR_CONTA_CONTABIL_MC, OC_MC.DESCRICAO AS DESCR_OBJETO_CUSTO_MC,\n"
        "       COALESCE(CC_MC.POSSUI_CENTRO_CUSTO, 0) AS POSSUI_CENTRO_CUSTO, CC_MC.CODIGO_CONTA_CONTABIL AS CONTA\n"
        "  FROM KORVA_VEN.PARAMETROS P\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CC_MC ON CC_MC.CODIGO_CONTA_CONTABIL = P.MULTICTE_CONTA_CONTABIL\n"
        "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC_MC ON OC_MC.CODIGO_OBJETO_CUSTO = P.MULTICTE_OBJETO_CUSTO\n"
        " WHERE (CC_MC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "        OR CC_MC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
        "   AND (P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "        OR P.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))");
}

// Gives back the factory it replaces, so that the caller can restore it. Installing an empty one
// makes CriaImportacaoXmlLegada refuse again.
FabricaImportacaoXmlLegada SetFabricaImportacaoXmlLegada(FabricaImportacaoXmlLegada nova)
{
    return std::exchange(fabricaLegada(), std::move(nova));
}

// The slot is tested first because calling an empty std::function would raise
// std::bad_function_call instead of a readable message. During a batch the error reaches the row's
// log through the catch in ImportarMultiCte.
std::unique_ptr<JanelaImportacaoXmlLegada> CriaImportacaoXmlLegada(QObject *owner)
{
    if (!fabricaLegada())
        throw core::Error(QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10 não disponível."));
    return fabricaLegada()(owner);
}

FabricaImportacaoXmlLegada SetFabricaImportacaoXmlAntiga(FabricaImportacaoXmlLegada nova)
{
    return std::exchange(fabricaAntiga(), std::move(nova));
}

// Serves the versions that importaMultiCte folds into 1.04, with the same refusal when its own
// slot is empty.
std::unique_ptr<JanelaImportacaoXmlLegada> CriaImportacaoXmlAntiga(QObject *owner)
{
    if (!fabricaAntiga())
        throw core::Error(QStringLiteral("Importação de XML CTe 1.04 não disponível."));
    return fabricaAntiga()(owner);
}

// Rows are matched by PROTOCOLO_INTEGRACAO and not by id: those sharing a protocol get the same
// text, and a null protocol matches no row.
void GravaLogErroMultiCTE(db::Connection &conexao, const QString &tipo, const QVariant &protocolo, const QString &mensagem)
{
    const QString sql = complementar(tipo)
                            ? QStringLiteral("UPDATE KORVA_VEN.MULTICTE_COMPLEMENTAR SET CTE_LOG_ERROS = :MENSAGEM WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO")
                            : QStringLiteral("UPDATE KORVA_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = :MENSAGEM WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO");
    db::Transaction t(conexao);
    // An empty text is bound as null, which is how ImportarMultiCte clears the column by logging
    // an empty QString.
    conexao.execute(sql, Params{}
                             .set(QStringLiteral("MENSAGEM"), mensagem.isEmpty() ? QVariant() : QVariant(mensagem))
                             .set(QStringLiteral("PROTOCOLO"), protocolo));
    t.commit();
}

namespace {

// The import of one CT-e once the parameters passed (the row's XML, the intake, the window of its layout).
void importaMultiCte(db::Connection &conexao, const ContextoDocumentos &ctx, const LinhaMultiCte &linha, const ParametrosMultiCte &p, int categoria)
{
    const auto log = [&](const QString &m) { GravaLogErroMultiCTE(conexao, linha.tipo, linha.protocolo, m); };
    const QString chave = linha.chave;
    // A row without XML ends here, before a query or a window is spent on it.
    if (linha.xml.isNull() || linha.xml.toString().isEmpty()) {
        log(QStringLiteral("Erro ao importar XML do CTe: Chave de Acesso: ") + chave + QStringLiteral(" não encontrada!"));
        return;
    }
    const QString xml = linha.xml.toString();
    // The state of the importing company, not of the CT-e's issuer; both kinds of window receive
    // it through documento.
    const QString uf = conexao.scalar(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                      Params{}.set(QStringLiteral("E"), ctx.codigoEmpresa))
                           .toString();
    QString versao;
    try {
        // The intake: layouts 3.00 and 4.00 only, read once by a current import window.
        versao = RetornaVersaoXml(xml, QStringLiteral("CTE"));
        // The oldest layouts go to the oldest window, which reads them itself.
        if (versao == QLatin1String("1.04") || versao == QLatin1String("2.0"))
            versao = QStringLiteral("1.04");
        else if (versao != QLatin1String("4.00") && versao != QLatin1String("3.00"))
            throw core::Error(QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!"));
        if (versao != QLatin1String("1.04")) {
            // A trial reading in a window that is dropped at the end of this block. A document
            // that cannot be read is thus refused before the flag and the handler change and
            // before the window that saves exists.
            const std::unique_ptr<JanelaImportacaoXml> leitura = CriaImportacaoXml(ctx.owner);
            leitura->SetXML(xml.toUtf8());
            leitura->ExecutaWS(QStringLiteral("CTE"));
        }
    } catch (const ErroGTVe &) {
        // This catch has to stand before the general one, which would otherwise take the GTVe case
        // and lose its own message.
        log(QStringLiteral("Erro ao importar XML: Erro ao importar XML - Tipo GTVe! - Chave de Acesso: ") + chave);
        return;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        // A silent abort gets a fixed sentence here, unlike in the handler below and in
        // ImportarMultiCte, which leave it out of the log.
        log(QStringLiteral("Erro ao importar XML: ") + (core::isSilentAbort(e) ? QStringLiteral("a importação foi interrompida e nada do documento foi gravado") : core::exceptionMessage(e)) +
            QStringLiteral(" - Chave de Acesso: ") + chave);
        return;
    }

    // While the windows run, what they raise is written to the row; both the handler and the batch flag
    // are put back however the import ends.
    const core::ScopedExceptionHandler handler([&](std::exception_ptr e) {
        // This body uses locals of the method by reference, so the handler must be gone before the
        // method returns; the scoped object sees to that, also when a window raises.
        if (!core::isSilentAbort(e))
            log(core::exceptionMessage(e));
    });
    const GuardaFlag multi(vImportacaoMultiCTe, true);
    const QString data = linha.dataEmissao.toString(QStringLiteral("dd/MM/yyyy"));
    // What both windows are given before and after their own preparation.
    const auto documento = [&](auto &janela) {
        // Being generic, the lambda serves both window types as long as their methods bear the
        // same names. SetXML has to precede ExecutaWS, which is given the kind but no document.
        janela.SetCodigoEmpresa(ctx.codigoEmpresa);
        janela.SetUfEmpresa(uf);
        janela.SetChaveAcesso(chave);
        janela.SetEspecie(QStringLiteral("CTE"));
        janela.SetXML(xml.toUtf8());
        janela.ExecutaWS(QStringLiteral("CTE"));
    };
    const auto datasECategoria = [&](auto &janela) {
        // The emission date serves as the entry date too, so the invoice does not take the day on
        // which the batch runs.
        janela.SetDatas(data, data);
        janela.SetCategoria(QString::number(categoria));
        // Stands in for the user leaving the category field, and therefore follows SetCategoria.
        janela.edt_CategoriaEntradaExit();
    };
    if (versao == QLatin1String("3.00")) {
        // The window of the trial reading no longer exists, so the document is loaded again.
        // B_GravaClick comes last, once dates, category and account are in place.
        const std::unique_ptr<JanelaImportacaoXml> janela = CriaImportacaoXml(ctx.owner);
        documento(*janela);
        janela->HabilitaDesabilitaImpostoEntradaAutomatico();
        janela->CarregaDadosNotaFiscal();
        datasECategoria(*janela);
        janela->SetMultiCte(p.conta.toDouble(), p.objetoCusto.toDouble(), p.descricaoConta, p.descricaoObjeto);
        janela->B_GravaClick();
    } else {
        // A CT-e of layout 2.0 arrives here as 1.04 and gets the oldest window; 4.00 gets the
        // other one. Without the factory the call raises, the two guards are undone, and
        // ImportarMultiCte logs the message.
        const std::unique_ptr<JanelaImportacaoXmlLegada> janela =
            versao == QLatin1String("1.04") ? CriaImportacaoXmlAntiga(ctx.owner) : CriaImportacaoXmlLegada(ctx.owner);
        documento(*janela);
        janela->FormShow();
        datasECategoria(*janela);
        janela->B_GravaClick();
    }
}

} // namespace

void ImportarMultiCte(db::Connection &conexao, const ContextoDocumentos &ctx, const LinhaMultiCte &linha)
{
    const auto log = [&](const QString &m) { GravaLogErroMultiCTE(conexao, linha.tipo, linha.protocolo, m); };
    try {
        // Cleared before the checks, so that a text found after the run comes from this run and
        // not from an earlier attempt.
        log(QString());
        if (!items::RetornaImpostoEntradaAutomatico(conexao)) {
            log(QStringLiteral("É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte"));
            return;
        }
        const QDate inicio = items::RetornaInicioImpostoEntradaAuto(conexao).toDateTime().date();
        // The comparison is strict and by day: a CT-e issued on the start day passes, one issued
        // the day before is refused.
        if (linha.dataEmissao < inicio) {
            log(QStringLiteral("Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"));
            return;
        }
        const ParametrosMultiCte p = leParametros(conexao, ctx.codigoEmpresa);
        // Each kind has its own setting: with MULTICTE_CATEGORIA 12 and MULTICTE_COMP_CATEGORIA 0,
        // an ordinary CT-e goes on with 12 and a complementary one is refused.
        const int categoria = complementar(linha.tipo) ? p.categoriaComplementar : p.categoria;
        if (categoria == 0) {
            log(QStringLiteral("Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo "
                               "de Vendas -> Aba \"Multi CTe\" -> \"Categoria CTe\"."));
        } else if (p.contaContabil.isNull()) {
            log(QStringLiteral("Não foi configurado uma \"Conta Contábil\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo de "
                               "Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> \"Conta Contábil\"."));
        } else if (p.possuiCentroCusto == 1 && p.objetoCusto.isNull()) {
            // The cost object is demanded when the account has POSSUI_CENTRO_CUSTO = 1; with
            // another value a null one passes.
            log(QStringLiteral("Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo de "
                               "Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> \"Objeto de Custo\"."));
        } else {
            importaMultiCte(conexao, ctx, linha, p, categoria);
        }
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        // A silent abort leaves the log as it stands: empty, or with what the handler wrote while
        // the windows ran.
        if (!core::isSilentAbort(e))
            log(core::exceptionMessage(e));
    }
}

} // namespace korva::entry_invoice
