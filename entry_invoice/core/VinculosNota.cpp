/*
 * Keeps what hangs on an entry invoice: equipment notes, sales-order invoices with their share of
 * the value, attachments and return bulletins. The SQL functions only build query text, while the
 * write functions check first, then change the tables, each in a transaction of its own. A refusal
 * travels as RecusaVinculo with the text for the user. Adding or removing a bulletin chains
 * several steps: the bulletin's value is read, the invoice totals are recomputed by
 * PreencherDados, and the link is set or cleared. Because those steps commit separately, the two
 * functions that chain them undo the link themselves when a step fails.
 */
#include "entry_invoice/core/VinculosNota.h"

#include "globals/AnexoTemporario.h"
#include "globals/ErroRotina.h"
#include "items/core/DocumentosReferenciados.h"
#include "payables/core/AnexoTitulo.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::entry_invoice {

namespace {

// Amounts are compared and rounded as whole cents, so binary noise in a double cannot decide a
// check: 0.1 + 0.2 and 0.3 both give 30. Halves go away from zero.
qint64 centavos(double v)
{
    return std::llround(v * 100);
}

// The reason told after "Problemas ao ...": the failure's message; a silent abort (a refused save)
// has none.
QString motivoDe(const std::exception_ptr &erro)
{
    // Rethrowing is the way to sort a captured exception by type. The two refusal types carry
    // their text in `mensagem`, so they need handlers of their own ahead of the catch-all, which
    // takes the text from exceptionMessage.
    try {
        std::rethrow_exception(erro);
    } catch (const core::EAbort &) {
        return {};
    } catch (const RecusaVinculo &r) {
        return r.mensagem;
    } catch (const items::RecusaDocumento &r) {
        return r.mensagem;
    } catch (...) {
        return core::exceptionMessage(erro);
    }
}

} // namespace

// ---- Equipment history ----

QString SQLHistoricoEquip()
{
    // RPAD both pads and cuts, so OBSERVACAO is a fixed 50-character preview for a list, while
    // OBSERVACOES keeps the full text for editing.
    return QStringLiteral("SELECT B.DESCRICAO, H.ID_HISTORICO_NOTA_EQUIPAMENTO, H.ID_BEM, H.SEQUENCIAL_NOTA_ENTRADA, H.OBSERVACOES, B.CODIGO_BEM, "
                          "RPAD(H.OBSERVACOES, 50) OBSERVACAO FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO H "
                          "JOIN KORVA_FIS.BEM B ON H.ID_BEM = B.ID_BEM WHERE H.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                          "ORDER BY H.ID_HISTORICO_NOTA_EQUIPAMENTO");
}

// Inserts when `idHistorico` is 0 and otherwise changes that row; returns the key either way, so
// the caller learns the new one. A change never moves the row to another invoice, as
// SEQUENCIAL_NOTA_ENTRADA is written only on insert.
double gravaHistoricoEquipamento(db::Connection &c, double sequencialNota, double idHistorico, const QVariant &idBem, const QString &observacoes)
{
    // The equipment must already appear among the cost objects of this invoice's items; a null
    // equipment is refused with the same message.
    const db::ResultSet bem = c.query(QStringLiteral("SELECT /*PRG #1754*/ O.ID_BEM FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O "
                                                     "WHERE O.SEQUENCIAL_NOTA_ENTRADA = :N AND O.ID_BEM = :B"),
                                      {{QStringLiteral("N"), sequencialNota}, {QStringLiteral("B"), idBem}});
    if (idBem.isNull() || bem.isEmpty())
        throw RecusaVinculo{QStringLiteral("Bem Inválido! Não existe lançamentos para o mesmo nesta nota !")};
    db::Transaction t(c);
    // Empty remarks are stored as NULL. The key and the invoice are added below, since the two
    // statements do not take the same parameters.
    db::Params p{{QStringLiteral("B"), idBem}, {QStringLiteral("O"), observacoes.isEmpty() ? QVariant() : QVariant(observacoes)}};
    if (idHistorico == 0) {
        idHistorico = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO")));
        p.set(QStringLiteral("K"), idHistorico);
        p.set(QStringLiteral("N"), sequencialNota);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM, SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) "
                                 "VALUES (:K, :B, :N, :O)"),
                  p);
    } else {
        p.set(QStringLiteral("K"), idHistorico);
        c.execute(QStringLiteral("UPDATE KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO SET ID_BEM = :B, OBSERVACOES = :O WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :K"), p);
    }
    t.commit();
    return idHistorico;
}

void excluiHistoricoEquipamento(db::Connection &c, double idHistorico)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :K"), {{QStringLiteral("K"), idHistorico}});
    t.commit();
}

// ---- Sales-order invoices ----

QString SQLNotaEntradaInvoice()
{
    // The left joins keep a link listed even when its invoice or sales order cannot be found;
    // those columns then come back null.
    return QStringLiteral("SELECT * FROM (SELECT N.ID_NOTA_ENTRADA_INVOICE, N.SEQUENCIAL_NOTA_ENTRADA, N.ID_INVOICE, N.VALOR, I.NUMERO_INVOICE, "
                          "O.ID_ORDEM_VENDA, O.DESCRICAO, O.CODIGO_EMPRESA FROM KORVA_MAT.NOTA_ENTRADA_INVOICE N "
                          "LEFT JOIN KORVA_VEN.INVOICE I ON N.ID_INVOICE = I.ID_INVOICE LEFT JOIN KORVA_VEN.ORDEM_VENDA O ON I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA "
                          "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X ORDER BY X.ID_NOTA_ENTRADA_INVOICE");
}

QString SQLPesquisaInvoice()
{
    // The inner join leaves out invoices without a sales order. The quoted aliases are the column
    // names the result carries, accents included.
    return QStringLiteral("SELECT /*PRG #1754*/ O.CODIGO_EMPRESA \"Empresa\", I.ID_INVOICE \"Código\", I.NUMERO_INVOICE \"Número Invoice\", "
                          "O.ID_ORDEM_VENDA \"Ordem de Venda\", O.DESCRICAO \"Descrição\" FROM KORVA_VEN.INVOICE I JOIN KORVA_VEN.ORDEM_VENDA O "
                          "ON I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA");
}

// Returns the refusal text, or an empty string when the sum fits. Both sides are compared in
// cents: with a total of 100.00, a sum of 100.004 passes (10000 against 10000) and 100.01 is
// refused (10001). A sum of zero or less passes whatever the total is.
QString mensagemSomaInvoices(double soma, double valorTotalNota)
{
    if (centavos(soma) > 0 && centavos(soma) > centavos(valorTotalNota))
        return QStringLiteral("A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! ");
    return {};
}

// Sums the stored links of the invoice, 0 when there are none. gravaInvoiceNota does not use it,
// because it has to leave out the link being edited.
double somaInvoices(db::Connection &c, double sequencialNota)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM KORVA_MAT.NOTA_ENTRADA_INVOICE WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                    {{QStringLiteral("N"), sequencialNota}})
        .toDouble();
}

// Links a sales-order invoice to the entry invoice, or changes the link `idLink`; 0 means a new
// one. Both checks run inside the transaction that writes, and a refusal leaves before the commit.
// Returns the link's key.
double gravaInvoiceNota(db::Connection &c, double sequencialNota, double valorTotalNota, double idLink, const QVariant &idInvoice, double valor)
{
    db::Transaction t(c);
    const db::Params chave{{QStringLiteral("N"), sequencialNota}, {QStringLiteral("I"), idInvoice}, {QStringLiteral("K"), idLink}};
    // The same invoice may be linked only once per entry invoice. Excluding the link's own key
    // lets a user change just the value of an existing link without it counting as its own
    // duplicate.
    if (!c.query(QStringLiteral(" select 1 from korva_mat.nota_entrada_invoice nei where nei.sequencial_nota_entrada = :N and nei.id_invoice = :I "
                                "and nei.id_nota_entrada_invoice <> :K"),
                 chave)
             .isEmpty())
        throw RecusaVinculo{QStringLiteral("Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota de Entrada !")};
    // The old value of the edited link must stay out of the sum. With a total of 1000 and links of
    // 600 and 300, raising the 300 to 400 gives 600 + 400 = 1000 and is accepted; counting the old
    // 300 as well would give 1300 and a refusal.
    const double outras = c.scalar(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM KORVA_MAT.NOTA_ENTRADA_INVOICE "
                                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ID_NOTA_ENTRADA_INVOICE <> :K"),
                                   {{QStringLiteral("N"), sequencialNota}, {QStringLiteral("K"), idLink}})
                              .toDouble();
    const QString soma = mensagemSomaInvoices(outras + valor, valorTotalNota);
    if (!soma.isEmpty())
        throw RecusaVinculo{soma};
    db::Params p{{QStringLiteral("I"), idInvoice}, {QStringLiteral("V"), valor}};
    if (idLink == 0) {
        idLink = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_INVOICE")));
        p.set(QStringLiteral("K"), idLink);
        p.set(QStringLiteral("N"), sequencialNota);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) "
                                 "VALUES (:K, :N, :I, :V)"),
                  p);
    } else {
        p.set(QStringLiteral("K"), idLink);
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_INVOICE SET ID_INVOICE = :I, VALOR = :V WHERE ID_NOTA_ENTRADA_INVOICE = :K"), p);
    }
    t.commit();
    return idLink;
}

void excluiInvoiceNota(db::Connection &c, double idLink)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = :K"), {{QStringLiteral("K"), idLink}});
    t.commit();
}

// ---- Attachments ----

BotoesAnexo botoesAnexo(const QString &situacaoNota, const QString &tipoAnexo)
{
    // In these three situations of the invoice the default button state is returned, whatever the
    // attachment type. Otherwise the first flag is set and the second depends on the attachment
    // being of type "N".
    if (situacaoNota == QLatin1String("F") || situacaoNota == QLatin1String("C") || situacaoNota == QLatin1String("R"))
        return {};
    return {true, tipoAnexo == QLatin1String("N")};
}

// Type "N" is read from the invoice's attachments and any other type from the title's, so
// `idAnexo` is a key in a different set depending on the type. The list may be older than the
// table, hence the check that the attachment still exists before it is opened.
QString abreAnexoNota(db::Connection &c, const QString &tipoAnexo, double idAnexo)
{
    const payables::ArquivoAnexo arquivo =
        tipoAnexo == QLatin1String("N") ? payables::LeArquivoAnexoNota(c, idAnexo) : payables::LeArquivoAnexoTitulo(c, idAnexo);
    if (!arquivo.existe)
        throw globals::ErroRotina(QStringLiteral("O anexo não foi encontrado; ele pode ter sido excluído por outro usuário."));
    return globals::AbreAnexoTemporario(arquivo.nome, arquivo.conteudo);
}

// ---- Bulletins ----

QString SQLBoletinsNota()
{
    // The column list and the filter are shared by both halves of the UNION, which needs matching
    // columns. One half finds the outbound invoice through the order, the other through the
    // bulletin's own outbound invoice for options 'C' and 'N'. UNION drops identical rows, so a
    // bulletin that reaches the same outbound invoice both ways is listed once; one that reaches
    // two different NF numbers gets two rows.
    const QString colunas = QStringLiteral("SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO, "
                                           "CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END DESC_RECEPCAO_FISICA, NS.NOTA_SAIDA NF, "
                                           "CASE B.OPERACAO WHEN 'I' THEN 'Integral' WHEN 'P' THEN 'Parcial' END TIPO_DEVOLUCAO "
                                           "FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B JOIN KORVA_MAT.NOTA_SAIDA NS ON ");
    const QString onde = QStringLiteral(" WHERE B.OPERACAO <> 'R' AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    return QStringLiteral("SELECT * FROM (") + colunas + QStringLiteral("NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO") + onde + QStringLiteral(" UNION ") +
           colunas + QStringLiteral("NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA") + onde +
           QStringLiteral(" AND B.OPCAO_DEVOLUCAO IN ('C', 'N')) X ORDER BY X.ID_BOLETIM_OCORRENCIA_DEV");
}

QString SQLPesquisaBoletins()
{
    // Offers bulletins whose NOTA_ENTRADA flag is null or 0, the flag that vinculaBoletim sets
    // when asked to. The customer matches by code or by CGC_MATRIZ; the parentheses keep that OR
    // from escaping the company and flag conditions.
    return QStringLiteral("SELECT /*PRG #1754*/ O.ID_BOLETIM_OCORRENCIA_DEV \"Número\", O.DATA \"Data\", O.SEQUENCIAL_PEDIDO \"Pedido\", "
                          "CASE WHEN O.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END \"Efetuar Devolução Física\", C.CODIGO_CLIENTE \"Código\", "
                          "C.RAZAO_SOCIAL \"Cliente\" FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV O JOIN KORVA_FIN.CLIENTE C ON O.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
                          "WHERE COALESCE(O.NOTA_ENTRADA, 0) = 0 AND O.OPERACAO <> 'R' AND O.CODIGO_EMPRESA = :EMPRESA "
                          "AND (C.CODIGO_CLIENTE = :CLIENTE OR C.CGC_MATRIZ = :CGC)");
}

bool boletimTemItens(db::Connection &c, double idBoletim)
{
    // The inner join makes the answer false for a bulletin without items, and also for an unknown
    // one or one of operation 'R'.
    return !c.query(QStringLiteral(" SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV, I.SEQUENCIAL_PRODUTO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B "
                                   "JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON B.ID_BOLETIM_OCORRENCIA_DEV = I.ID_BOLETIM_OCORRENCIA_DEV "
                                   "WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :B AND B.OPERACAO <> 'R'"),
                    {{QStringLiteral("B"), idBoletim}})
                .isEmpty();
}

// Values the bulletin from its items, by weight or by quantity. An item with quantity 3, weight
// 1.5 and unit price 10 is worth 15.00 in 'KG' and 30.00 in another unit. Each group is rounded to
// cents before the outer sum, so the total is a sum of rounded amounts. The link to the entry
// invoice plays no part, so it works before linking and after unlinking.
ValorBoletim valorBoletim(db::Connection &c, double idBoletim)
{
    // An item without a unit counts as 'KG'. The expression goes into both the CASE and the GROUP
    // BY, which must agree, so it is written once and placed by %1.
    const QString unidade = QStringLiteral("COALESCE(I.CODIGO_UNIDADE_MEDIDA, 'KG')");
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT G.SEQUENCIAL_NOTA_SAIDA, G.SEQUENCIAL_PEDIDO, G.CODIGO_CLIENTE, SUM(G.VALOR) TOTAL_PRODUTOS FROM ("
                       "SELECT N.SEQUENCIAL_NOTA_SAIDA, O.SEQUENCIAL_PEDIDO, C.CODIGO_CLIENTE, "
                       "ROUND(SUM(CASE WHEN %1 = 'KG' THEN I.PESO * I.VALOR_UNITARIO ELSE I.QUANTIDADE * I.VALOR_UNITARIO END), 2) VALOR "
                       "FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV O "
                       "JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = O.ID_BOLETIM_OCORRENCIA_DEV "
                       "JOIN KORVA_FIN.CLIENTE C ON O.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
                       "JOIN KORVA_VEN.PRODUTO P ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
                       "LEFT JOIN KORVA_MAT.NOTA_SAIDA N ON O.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND O.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                       "WHERE O.ID_BOLETIM_OCORRENCIA_DEV = :B "
                       "GROUP BY N.SEQUENCIAL_NOTA_SAIDA, O.SEQUENCIAL_PEDIDO, C.CODIGO_CLIENTE, I.SEQUENCIAL_PRODUTO, I.VALOR_UNITARIO, %1, "
                       "P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) G "
                       "GROUP BY G.SEQUENCIAL_NOTA_SAIDA, G.SEQUENCIAL_PEDIDO, G.CODIGO_CLIENTE ORDER BY G.SEQUENCIAL_NOTA_SAIDA")
            .arg(unidade),
        {{QStringLiteral("B"), idBoletim}});
    if (r.isEmpty())
        return {};
    // The rows are grouped by outbound invoice, so an order with two of them gives two rows, each
    // with the bulletin's full value. Only the first is taken; adding them up would count the
    // items twice.
    return {r.value(0, 3).toDouble(), r.value(0, 2)};
}

bool possuiBOPedidoVendaCartao(db::Connection &c, double sequencialNota)
{
    // True as soon as one linked bulletin comes from an order whose collection kind has type 'CT'.
    // A bulletin without an order drops out in the join.
    return !c.query(QStringLiteral("SELECT 1 BO_PEDIDO_VENDA_CARTAO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B JOIN KORVA_VEN.PEDIDO P ON B.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                                   "JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON P.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA "
                                   "WHERE EC.TIPO = 'CT' AND B.SEQUENCIAL_NOTA_ENTRADA = :N"),
                    {{QStringLiteral("N"), sequencialNota}})
                .isEmpty();
}

// Works on its own copy of the values and writes nothing to the database. Removing subtracts and
// leaves customer and date alone, a further bulletin adds, and the first one sets the invoice up.
ValoresNotaBoletim PreencherDados(ValoresNotaBoletim nota, bool adiciona, bool temBoletins, const ValorBoletim &boletim, const QDate &dataServidor)
{
    if (!adiciona) {
        nota.totalProdutos -= boletim.valor;
    } else if (temBoletins) {
        nota.totalProdutos += boletim.valor;
    } else {
        // The first bulletin decides the customer and replaces the product total instead of adding
        // to it. An issue date already filled in is kept; the server's date only stands in for a
        // missing or invalid one.
        nota.codigoCliente = boletim.codigoCliente;
        if (nota.dataEmissao.isNull() || !nota.dataEmissao.toDate().isValid())
            nota.dataEmissao = dataServidor;
        nota.totalProdutos = boletim.valor;
    }
    // Rounding back to cents after each step stops small binary errors from building up over
    // repeated additions and removals. The invoice total is then set equal to the product total,
    // replacing its earlier value.
    nota.totalProdutos = double(centavos(nota.totalProdutos)) / 100;
    nota.valorTotal = nota.totalProdutos;
    return nota;
}

// The optional fragment starts with a comma and ends with a space, since it sits between the SET
// list and WHERE. A bulletin of operation 'R' matches no row and stays as it is.
void vinculaBoletim(db::Connection &c, double sequencialNota, double idBoletim, bool atualizaFlag)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA %1"
                             "WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV AND OPERACAO <> 'R' ")
                  .arg(atualizaFlag ? QStringLiteral(",NOTA_ENTRADA = 1 ") : QString()),
              {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota}, {QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), idBoletim}});
    t.commit();
}

// Clears the link by the bulletin's key alone, whichever invoice it points to. `atualizaFlag` also
// puts NOTA_ENTRADA back to 0, which makes the bulletin selectable again in SQLPesquisaBoletins;
// `somenteNaoRetorno` spares those of operation 'R'.
void desvinculaBoletim(db::Connection &c, double idBoletim, bool atualizaFlag, bool somenteNaoRetorno)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = NULL %1WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV%2")
                  .arg(atualizaFlag ? QStringLiteral(",NOTA_ENTRADA = 0 ") : QString(), somenteNaoRetorno ? QStringLiteral(" AND OPERACAO <> 'R'") : QString()),
              {{QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), idBoletim}});
    t.commit();
}

ValoresNotaBoletim adicionaBoletim(db::Connection &c, double sequencialNota, double idBoletim, bool temBoletins, bool atualizaFlag,
                                   const ValoresNotaBoletim &nota, const QDate &dataServidor,
                                   const std::function<void(const ValoresNotaBoletim &)> &gravaNota)
{
    // Checked before the try block, so this refusal reaches the user without the "Problemas ao
    // adicionar" prefix and no link is touched.
    if (!boletimTemItens(c, idBoletim))
        throw RecusaVinculo{QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. ")};
    try {
        const ValoresNotaBoletim novos = PreencherDados(nota, true, temBoletins, valorBoletim(c, idBoletim), dataServidor);
        // Only the first bulletin saves the invoice here, and it does so before the link is
        // written. For later ones the new totals are just returned, and storing them is up to the
        // caller.
        if (!temBoletins && gravaNota)
            gravaNota(novos);
        vinculaBoletim(c, sequencialNota, idBoletim, atualizaFlag);
        return novos;
    } catch (...) {
        // The reason is taken before the link is cleared. Clearing is needed because the link
        // commits in its own transaction and no surrounding one would take it back; what
        // `gravaNota` has saved is not reverted here. If clearing fails too, that error goes out
        // instead.
        const QString motivo = motivoDe(std::current_exception());
        desvinculaBoletim(c, idBoletim, atualizaFlag);
        throw RecusaVinculo{QStringLiteral("Problemas ao adicionar o B.O.! ") + motivo};
    }
}

ValoresNotaBoletim removeBoletim(db::Connection &c, double sequencialNota, double idBoletim, bool atualizaFlag, const ValoresNotaBoletim &nota)
{
    try {
        // Passing false unlinks the bulletin whatever its operation. The value is read afterwards
        // and subtracted; the empty date is fine because PreencherDados uses the date only when
        // adding.
        desvinculaBoletim(c, idBoletim, atualizaFlag, false);
        return PreencherDados(nota, false, true, valorBoletim(c, idBoletim), {});
    } catch (...) {
        const QString motivo = motivoDe(std::current_exception());
        // Unlinking may already have been committed when reading the value fails, so the link and,
        // if asked, the flag are written back. Unlike vinculaBoletim, this has no condition on the
        // operation, matching the unconditional unlink above.
        db::Transaction t(c);
        c.execute(QStringLiteral("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA %1"
                                 "WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV")
                      .arg(atualizaFlag ? QStringLiteral(",NOTA_ENTRADA = 1 ") : QString()),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota}, {QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), idBoletim}});
        t.commit();
        throw RecusaVinculo{QStringLiteral("Problemas ao excluir o B.O.! ") + motivo};
    }
}

} // namespace korva::entry_invoice
