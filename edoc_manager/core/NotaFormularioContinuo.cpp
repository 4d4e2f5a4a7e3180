#include "edoc_manager/core/NotaFormularioContinuo.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"

#include <QDateTime>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

db::Params paramNotaFormulario(double id)
{
    return db::Params{}.set(QStringLiteral("ID_NOTA_FISCAL"), id, db::ParamType::Float);
}

QString mensagemErroFormulario(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DatabaseError *>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

QString validarSelecaoImpressao(db::Connection &c, int quantidade)
{
    if (quantidade <= 0)
        return QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");
    if (quantidade > MaximoNotasImpressao)
        return QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 Notas");
    const int fora = c.scalar(QStringLiteral("SELECT COUNT(1) FROM KORVA_NFE.NOTA_FISCAL NF\n"
                                             "  JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = 1 AND C.NUMERO = NF.ID_NOTA_FISCAL\n"
                                             " WHERE COALESCE(NF.SITUACAO, ' ') <> 'D'"))
                         .toInt();
    if (fora > 0)
        return QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!");
    return QString();
}

QString SQLNotaFiscalImpressao()
{
    // The layout of the order's category for an outgoing invoice, of its entry invoice's category for an incoming
    // one (TIPO_DOCUMENTO 0).
    return QStringLiteral(
        "SELECT NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.VALOR_TOTAL, NF.SITUACAO,\n"
        "       E.NOME AS NOME_DEST, E.CPF_CNPJ AS CNPJ_DEST, E.UF AS UF_DEST,\n"
        "       NS.SEQUENCIAL_PEDIDO, NS.PESO_BRUTO, NS.PESO_LIQUIDO, NS.PLACA_VEICULO,\n"
        "       COALESCE(CASE WHEN NF.TIPO_DOCUMENTO = 0 THEN CE.ID_LAYOUT_NOTA_FISCAL ELSE CP.ID_LAYOUT_NOTA_FISCAL END, 0) AS ID_LAYOUT_NOTA_FISCAL,\n"
        "       CASE WHEN NF.TIPO_DOCUMENTO = 0 THEN CE.DESCRICAO ELSE CP.DESCRICAO END AS DESC_CATEGORIA\n"
        "  FROM KORVA_NFE.NOTA_FISCAL NF\n"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"
        "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND NF.TIPO_DOCUMENTO = 0\n"
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CE ON CE.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
        " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
}

QString SQLItemNotaImpressao()
{
    return QStringLiteral("SELECT I.ID_ITEM_NOTA, I.CODIGO_PRODUTO, I.DESCRICAO, I.UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO,\n"
                          "       I.QUANTIDADE * I.VALOR_UNITARIO AS VALOR_TOTAL\n"
                          "  FROM KORVA_NFE.ITEM_NOTA I\n"
                          " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
                          " ORDER BY I.ID_ITEM_NOTA");
}

QString descricaoLayoutNota(db::Connection &c, double idLayout)
{
    return c
        .scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"),
                db::Params{}.set(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), idLayout, db::ParamType::Float))
        .toString();
}

void marcarNotaImpressa(db::Connection &c, double idNotaFiscal)
{
    try {
        db::Transaction t(c);
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"), paramNotaFormulario(idNotaFiscal));
        t.commit();
    } catch (const std::exception &e) {
        throw core::Exception(QStringLiteral("Problemas ao setar a situação da Nota para Impressa! \r") + mensagemErroFormulario(e));
    }
}

ResultadoImpressaoFormulario imprimirNotaLayout(db::Connection &c, const std::vector<NotaImpressaoFormulario> &notas,
                                                const ImpressaoFormulario &impressao)
{
    ResultadoImpressaoFormulario r;
    if (notas.empty())
        return r;
    try {
        if (impressao.prepararFormulario)
            impressao.prepararFormulario();
        r.confirmada = impressao.confirmarNumero && impressao.confirmarNumero(notas.front().numeroDocumento);
        if (!r.confirmada)
            return r;
        for (const NotaImpressaoFormulario &n : notas) {
            const db::ResultSet dados = c.query(SQLNotaFiscalImpressao(), paramNotaFormulario(n.idNotaFiscal));
            const double idLayout = dados.isEmpty() ? 0 : dados.value(0, QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).toDouble();
            if (idLayout <= 0) {
                r.erro = QStringLiteral("Layout não cadastrado na Categoria ") +
                         (dados.isEmpty() ? QString() : dados.value(0, QStringLiteral("DESC_CATEGORIA")).toString()) +
                         QStringLiteral("! Por favor, verifique!");
                return r;
            }
            impressao.imprimir(descricaoLayoutNota(c, idLayout), n.idNotaFiscal);
            marcarNotaImpressa(c, n.idNotaFiscal);
            r.impressas.push_back(n.idNotaFiscal);
        }
    } catch (const std::exception &e) {
        r.erro = mensagemErroFormulario(e);
    }
    return r;
}

QString avisoCancelamentoNaoImpressa()
{
    return QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!");
}

QString erroCancelamentoImpressa()
{
    return QStringLiteral("Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em vermelho no campo "
                          "\"\"Progresso\"\" !");
}

QString cancelarNotaImpressa(db::Connection &c, double idNotaFiscal, const DadosCancelamentoImpressa &dados)
{
    const db::ResultSet q = c.query(QStringLiteral("SELECT NF.SITUACAO, NF.JUSTIFICATIVA_CANCELAMENTO,\n"
                                                   "       COALESCE(NF.DATA_CANCELAMENTO, SYSDATE) AS DATA_CANCELAMENTO_NFE\n"
                                                   "  FROM KORVA_NFE.NOTA_FISCAL NF WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
                                    paramNotaFormulario(idNotaFiscal));
    if (q.isEmpty() || q.value(0, 0).toString() != QLatin1String("A"))
        return avisoCancelamentoNaoImpressa();
    if (!dados.confirmado)
        return QString();
    db::Transaction t(c);
    try {
        const auto positivo = [](int v) { return v < 1 ? QVariant() : QVariant(v); };
        db::Params p = paramNotaFormulario(idNotaFiscal);
        p.set(QStringLiteral("R"), dados.reimprime, db::ParamType::Integer)
            .set(QStringLiteral("J"), dados.justificativa, db::ParamType::String)
            .set(QStringLiteral("D"), q.value(0, 2).toDateTime(), db::ParamType::DateTime)
            .set(QStringLiteral("M"), dados.motivo, db::ParamType::String)
            .set(QStringLiteral("F"), positivo(dados.idRecepcao), db::ParamType::Integer)
            .set(QStringLiteral("P"), positivo(dados.pedidoDestino), db::ParamType::Integer);
        c.execute(QStringLiteral("BEGIN KORVA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(:ID_NOTA_FISCAL, :R, :J, :D, :M, :F, :P); END;"), p);
        // A form-only cancellation puts the invoice back to be printed again; a whole one cancels it.
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = :SITUACAO WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
                  paramNotaFormulario(idNotaFiscal).set(QStringLiteral("SITUACAO"), dados.reimprime == 1 ? QStringLiteral("D") : QStringLiteral("C"),
                                         db::ParamType::String));
        t.commit();
    } catch (const std::exception &e) {
        t.rollback();
        throw core::Exception(mensagemErroFormulario(e));
    }
    return QString();
}

} // namespace korva::edoc_manager
