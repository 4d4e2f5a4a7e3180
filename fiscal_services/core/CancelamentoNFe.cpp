/*
 * Decides how an NF-e may be cancelled, with plain functions that keep no state between calls and
 * SQL that only reads. The reason chosen steers most of it: configuraPaineis turns it, the
 * company's parameters and the count of invoices with reader-loaded items into panel flags.
 * Reception and order numbers are checked against the database, orders through
 * LeSituacaoPedidoDestino. verificaConfirmacao judges only the state handed to it, without a
 * query, so it finds a missing number but not an invalid one; the reception and destination checks
 * have to run before it.
 */
#include "fiscal_services/core/CancelamentoNFe.h"

#include "fiscal_services/core/ExportacaoProdutosExpedidos.h"
#include "platform/db/Connection.h"

namespace korva::fiscal_services {

using db::Params;
using db::ParamType;

namespace {

const QChar kAspas = QLatin1Char('"');

// The closed receptions of the invoice's output note: the condition the check and the look-up share.
const QString kCondicaoRecepcao = QStringLiteral(
    "RP.TIPO_RECEPCAO = 'N' AND RP.DATA_ENCERRAMENTO IS NOT NULL AND RP.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA N JOIN KORVA_VEN.ITEM_PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO "
    "WHERE N.SEQUENCIAL_NOTA_SAIDA = RP.SEQUENCIAL_NOTA_SAIDA AND P.MODO_EMBARQUE = 'L' AND N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) "
    "AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO IR WHERE IR.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO)");

// The two names must match the placeholders in kCondicaoRecepcao, since the check and the look-up
// both bind this set; a placeholder added to the condition has to be added here too. The note is
// given by its SEQUENCIAL_NOTA_SAIDA, not by its NOTA_SAIDA number.
Params empresaNota(double empresa, double nota)
{
    return Params{}
        .set(QStringLiteral("CODIGO_EMPRESA"), empresa, ParamType::Float)
        .set(QStringLiteral("SEQUENCIAL_NOTA"), nota, ParamType::Float);
}

// Nenhum would read here as "Desistência da Venda", while letraMotivo maps it to N;
// verificaConfirmacao refuses Nenhum before it quotes a reason, so its messages name the one
// really chosen.
QString motivoEntreAspas(MotivoCancelamento m)
{
    return kAspas + (m == MotivoCancelamento::NovoFaturamento ? QStringLiteral("Novo Faturamento") : QStringLiteral("Desistência da Venda")) + kAspas;
}

} // namespace

QString letraMotivo(MotivoCancelamento motivo)
{
    return motivo == MotivoCancelamento::DesistenciaVenda ? QStringLiteral("D") : QStringLiteral("N");
}

std::optional<QString> validaJustificativa(const QString &justificativa)
{
    if (justificativa.size() < 15)
        return QStringLiteral("A justificativa deve conter mais de 15 caracteres!");
    return std::nullopt;
}

// " 123 " gives 123; "12a", "1.234" and a number too large for qint64 give 0. Zero therefore
// stands for no number, which is how ValidaPedidoDestino reads it.
qint64 numeroDoTexto(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

ParametrosVendasCancelamento LeParametrosVendasCancelamento(db::Connection &c, double codigoEmpresa)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT EXIGE_RECEPCAO_CANCELAMENTO, REALIZA_RECEPCAO_AUTO FROM KORVA_VEN.PARAMETROS "
                                                   "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                    Params{}.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float));
    ParametrosVendasCancelamento p;
    // A company without a parameters row keeps both rules off, and so does a null or any value
    // other than 1.
    if (!r.isEmpty()) {
        p.exigeRecepcao = r.value(0, 0).toInt() == 1;
        p.recepcaoAutomatica = r.value(0, 1).toInt() == 1;
    }
    return p;
}

Paineis configuraPaineis(const EntradaPaineis &e)
{
    // All flags start false, so a manager that is not on a shipping list gets no panel. Traced
    // with three reader-loaded invoices, exigeRecepcao on and NovoFaturamento: varios holds, so
    // variosDocumentos, colunaPedidoDestino and colunasTransferencia come on, while
    // transferenciaUnica and the one-invoice panels stay off.
    Paineis p;
    if (!e.notaFaturamento)
        return p;
    const bool umDocumento = e.existeItensLeitor && e.qtdComLeitor == 1;
    const bool varios = e.existeItensLeitor && e.qtdComLeitor > 1;
    const bool desistencia = e.motivo == MotivoCancelamento::DesistenciaVenda;
    const bool novoFaturamento = e.motivo == MotivoCancelamento::NovoFaturamento;
    p.motivo = e.existeItensLeitor;
    p.pedidoDestino = umDocumento;
    // Follows the parameter and the count but not the reason, so a change of reason leaves it as
    // it was.
    p.modoVariosDocumentos = e.parametros.exigeRecepcao && e.qtdComLeitor > 1;
    if (umDocumento) {
        // For one invoice the reception panel can appear read-only: under NovoFaturamento when the
        // company demands receptions, or under DesistenciaVenda when it does not. Only
        // DesistenciaVenda together with the demand opens the edit.
        p.recepcao = e.parametros.exigeRecepcao || desistencia;
        p.recepcaoEditavel = desistencia && e.parametros.exigeRecepcao;
        p.pedidoDestinoEditavel = novoFaturamento;
    }
    if (varios) {
        // NovoFaturamento needs the grid in any case, to hold one destination per invoice.
        // DesistenciaVenda needs it only if a parameter brings receptions into play; with both
        // parameters off the grid stays hidden even for several invoices.
        p.variosDocumentos = novoFaturamento || (desistencia && (e.parametros.recepcaoAutomatica || e.parametros.exigeRecepcao));
        p.colunaRecepcao = desistencia;
        p.colunaRecepcaoEditavel = desistencia && !e.parametros.recepcaoAutomatica;
        p.colunaPedidoDestino = novoFaturamento;
    }
    // Must follow the block above, which settles variosDocumentos. The two forms of transfer
    // exclude each other: one button for the dialog, or columns in each row of the grid.
    p.transferenciaUnica = !p.variosDocumentos && novoFaturamento;
    p.colunasTransferencia = p.variosDocumentos && novoFaturamento;
    return p;
}

bool RecepcaoFisicaValida(db::Connection &c, qint64 recepcao, double codigoEmpresa, double sequencialNotaSaida)
{
    // A reception that is unknown, still open, without items, or of another company or note counts
    // zero, so the caller gets the same false for each case.
    Params p = empresaNota(codigoEmpresa, sequencialNotaSaida);
    p.set(QStringLiteral("ID_RECEPCAO_PRODUTO"), recepcao, ParamType::Integer);
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.RECEPCAO_PRODUTO RP WHERE RP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND ") +
                        kCondicaoRecepcao,
                    p)
               .toInt() > 0;
}

SqlPesquisa SQLRecepcaoFisica(double codigoEmpresa, double sequencialNotaSaida)
{
    return {QStringLiteral("SELECT RP.ID_RECEPCAO_PRODUTO \"Nº Recepção Física\", RP.DATA_RECEPCAO \"Data Recepção\" "
                           "FROM KORVA_VEN.RECEPCAO_PRODUTO RP WHERE ") +
                kCondicaoRecepcao + QStringLiteral(" ORDER BY RP.ID_RECEPCAO_PRODUTO DESC"),
            empresaNota(codigoEmpresa, sequencialNotaSaida)};
}

SqlPesquisa SQLPedidoDestino(double codigoEmpresa)
{
    return {QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO \"Nº Pedido Destino\", P.CODIGO_CLIENTE \"Cliente\", E.FANTASIA \"Nome Fantasia\", "
                           "P.DATA_EMISSAO \"Data Emissao\" FROM KORVA_VEN.PEDIDO P JOIN KORVA_VEN.ENTIDADE E ON P.CODIGO_CLIENTE = E.CODIGO_ENTIDADE "
                           "WHERE P.SITUACAO = 'A' AND P.SEQUENCIAL_ROMANEIO IS NOT NULL AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                           "AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE T JOIN KORVA_VEN.ITEM_PEDIDO I "
                           "ON T.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) "
                           "ORDER BY P.SEQUENCIAL_PEDIDO DESC"),
            Params{}.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float)};
}

QString mensagemRecepcaoNaoEncerrada(bool variosDocumentos, const QString &numeroDocumento)
{
    if (variosDocumentos)
        return QStringLiteral("Documento Nº ") + numeroDocumento +
               QStringLiteral(", não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!");
    return QStringLiteral("Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!");
}

SituacaoPedidoDestino LeSituacaoPedidoDestino(db::Connection &c, double pedido, double codigoEmpresa)
{
    // COUNT and MAX without GROUP BY return one row even when no order matches: total is then 0
    // and the maxima are null, read as 0. So total has to be tested before the other fields mean
    // anything. For an order without boxes, on a list where another order has two, the result is
    // total 1, expedidoPedido 2 and expedidoPedidoAtual 0.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT COUNT(*) TOTAL, MAX(COALESCE(R.EXPEDIDO, 0)) EXPEDIDO, "
                       "MAX((SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE T JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = T.SEQUENCIAL_ITEM_PEDIDO "
                       "JOIN KORVA_VEN.PEDIDO PP ON PP.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                       "WHERE PP.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND I.SEQUENCIAL_PEDIDO <> P.SEQUENCIAL_PEDIDO)) EXPEDIDO_PEDIDO, "
                       "MAX((SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE T JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = T.SEQUENCIAL_ITEM_PEDIDO "
                       "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)) EXPEDIDO_PEDIDO_ATUAL "
                       "FROM KORVA_VEN.PEDIDO P JOIN KORVA_VEN.ROMANEIO R ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
                       "WHERE P.SITUACAO = 'A' AND P.SEQUENCIAL_ROMANEIO IS NOT NULL AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
                       "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        Params{}
            .set(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido, ParamType::Float)
            .set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float));
    SituacaoPedidoDestino s;
    if (!r.isEmpty()) {
        s.total = r.value(0, 0).toInt();
        s.expedido = r.value(0, 1).toInt();
        s.expedidoPedido = r.value(0, 2).toInt();
        s.expedidoPedidoAtual = r.value(0, 3).toInt();
    }
    return s;
}

ResultadoValidaPedido ValidaPedido(db::Connection &c, double origem, double destino, double destinoAnterior, double codigoEmpresa)
{
    ResultadoValidaPedido r;
    if (origem == destino) {
        r.aceito = false;
        r.aviso = QStringLiteral("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! ");
        return r;
    }
    // An unchanged destination is not looked up again, so boxes it holds by now do not refuse it.
    // An order that the query does not find shows no boxes either and is accepted here;
    // ValidaPedidoDestino is what reports it.
    if (destino != destinoAnterior && LeSituacaoPedidoDestino(c, destino, codigoEmpresa).expedidoPedidoAtual > 0) {
        r.aceito = false;
        r.aviso = QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, verifique!");
    }
    return r;
}

ResultadoValidaDestino ValidaPedidoDestino(db::Connection &c, double pedido, double codigoEmpresa)
{
    ResultadoValidaDestino r;
    if (pedido == 0)
        return r;
    const SituacaoPedidoDestino s = LeSituacaoPedidoDestino(c, pedido, codigoEmpresa);
    if (s.total == 0) {
        r.aviso = QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não está na situação de "
                                 "Aprovado! Por favor, verifique!");
        return r;
    }
    // EXPEDIDO alone does not refuse the order: a list marked 1 without a single box passes this
    // test and the next. Boxes of the other orders are tested first, so when both kinds exist
    // theirs is the warning shown.
    if (s.expedido == 1 && s.expedidoPedido > 0) {
        r.aviso = QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, verifique!");
        r.limpaDestino = true;
        return r;
    }
    if (s.expedido == 1 && s.expedidoPedidoAtual > 0) {
        r.aviso = QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!");
        r.limpaDestino = true;
        return r;
    }
    // Reached only when no refusal applied. The warning about manual transfer leaves limpaDestino
    // false, so the destination stays in place.
    const ComposicaoPedido comp = ComposicaoOuSimilarPedido(c, pedido);
    if (comp.similar)
        r.aviso = QStringLiteral("O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a transferência de "
                                 "produtos Expedidos manualmente! ");
    else if (comp.composto)
        r.aviso = QStringLiteral("O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a transferência de "
                                 "produtos Expedidos manualmente!");
    return r;
}

QString mensagemRestaramItens()
{
    // Ends in an open sentence with a trailing blank: the caller must append the name of the
    // button to click.
    return QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o Pedido de "
                          "Destino! Por favor, clique novamente em ");
}

std::optional<RecusaConfirmacao> verificaConfirmacao(const EstadoConfirmacao &e)
{
    if (const auto erro = validaJustificativa(e.justificativa))
        return RecusaConfirmacao{*erro, true, {}};
    // Outside a shipping list the justification is the whole check; reason, receptions and
    // transfers are not looked at.
    if (!e.notaFaturamento)
        return std::nullopt;
    if (e.motivo == MotivoCancelamento::Nenhum)
        return RecusaConfirmacao{QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!"), false, {}};
    const bool desistencia = e.motivo == MotivoCancelamento::DesistenciaVenda;
    if (e.variosDocumentos) {
        // Stops at the first row that fails, in grid order. Under NovoFaturamento each row needs a
        // destination; under DesistenciaVenda a reception is asked only with exigeRecepcao. The
        // test is for an empty optional, not for the number's value.
        for (const DocumentoCancelamento &d : e.documentos) {
            if (desistencia && !d.id_recepcao_produto && e.exigeRecepcao)
                return RecusaConfirmacao{QStringLiteral("ATENÇÃO!\rPara o motivo ") + motivoEntreAspas(e.motivo) +
                                             QStringLiteral(" é obrigatório informar uma Recepção Física encerrada para Documento Nº ") +
                                             d.numero_documento + QStringLiteral(",\r e a mesma se encontra sem preenchimento! Por favor, verifique!"),
                                         false,
                                         {}};
            if (!desistencia && !d.sequencial_pedido_destino)
                return RecusaConfirmacao{QStringLiteral("ATENÇÃO!\rPara o motivo ") + motivoEntreAspas(e.motivo) +
                                             QStringLiteral(" é obrigatório informar um Pedido de Destino para Documento Nº ") + d.numero_documento +
                                             QStringLiteral(",\r e o mesmo se encontra sem preenchimento! Por favor, verifique!"),
                                         false,
                                         {}};
        }
    } else if (desistencia && e.existeItensLeitor && e.exigeRecepcao && e.recepcao.trimmed().isEmpty()) {
        return RecusaConfirmacao{QStringLiteral("ATENÇÃO! Para o motivo ") + motivoEntreAspas(e.motivo) +
                                     QStringLiteral(" é obrigatório informar uma Recepção Física encerrada e a mesma se encontra sem preenchimento! "
                                                    "Por favor, verifique!"),
                                 false, QStringLiteral("edtRecepcaoFisica")};
    } else if (!desistencia && e.pedidoDestino.trimmed().isEmpty()) {
        return RecusaConfirmacao{QStringLiteral("ATENÇÃO! Para o motivo ") + motivoEntreAspas(e.motivo) +
                                     QStringLiteral(" é obrigatório informar uma Pedido de Destino e o mesmo se encontra sem preenchimento! "
                                                    "Por favor, verifique!"),
                                 false, QStringLiteral("edtPedidoDestino")};
    }
    // Starts true so that DesistenciaVenda, for which no row is examined, is not held back while
    // the single transfer is hidden. In the grid each row must carry exactly 1: flags 1, 1, 0
    // leave concluida false and refuse the confirmation.
    bool concluida = true;
    if (e.transferenciaUnicaVisivel)
        concluida = e.transferenciaRealizada;
    else if (!desistencia && e.variosDocumentos)
        for (const DocumentoCancelamento &d : e.documentos)
            concluida = concluida && d.finalizada_tranferencia_pedido == 1;
    if (!concluida)
        return RecusaConfirmacao{QStringLiteral("ATENÇÃO!\r") + mensagemRestaramItens() + kAspas + QStringLiteral("Transferência Expedição."), false, {}};
    return std::nullopt;
}

} // namespace korva::fiscal_services
