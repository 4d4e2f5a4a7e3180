/*
 * Reads, totals, creates, edits and deletes the expiry lots of an entry item, and holds their
 * total against the invoice quantity. A lot reaches an item either through its own LOTE_VALIDADE
 * row or through a transfer row, and both the listing and the total split on that. A lot starts at
 * quantity zero, is filled in by a later update, and is dropped when the item's lots are closed if
 * it still holds zero. The checks show their own error dialog and return the outcome, so a caller
 * only has to stop.
 */
#include "items/core/LoteValidade.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

#include <cmath>
#include <optional>

namespace korva::items {

namespace {

// Shows the error and hands back the column, so a check can refuse in a single return. The result
// holds a value even for column -1.
std::optional<int> recusa(const char *mensagem, int coluna)
{
    core::MessageDlg(QString::fromUtf8(mensagem), core::mtError, core::mbOK);
    return coluna;
}

// A plain date becomes midnight of that day. When toDateTime gives nothing valid, the first ten
// characters are read as an ISO date, so the rest of a longer text is ignored; if that fails too,
// the result is invalid.
QDateTime comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QDateTime d = v.toDateTime();
    if (!d.isValid())
        d = QDateTime(QDate::fromString(v.toString().left(10), Qt::ISODate), QTime(0, 0));
    return d;
}

} // namespace

// The comparisons are exact and case-sensitive: only an upper-case "S" turns lots on, and a
// non-zero `transferencia` or any of the three listed situations turns them off.
bool UsaLoteValidade(const QString &utilizaLoteValidade, int transferencia, const QString &situacao)
{
    return utilizaLoteValidade == QLatin1String("S") && transferencia == 0 && situacao != QLatin1String("C") && situacao != QLatin1String("R") &&
           situacao != QLatin1String("O");
}

// An empty result means the row is accepted. Test for the presence of a value, not for its sign:
// -1 is also a refusal, one that has no column to point at. The first failing check decides, so at
// most one message appears.
std::optional<int> VerificaLinhaLote(const LinhaLote &linha, bool modoAdicao, const QDateTime &agoraServidor)
{
    // A row just created by AdicionaLoteProduto has quantity zero and no date or factory lot
    // number, so these four checks would refuse it; in add mode they are skipped.
    if (!modoAdicao) {
        if (numeroCampo(linha.quantidade) == 0)
            return recusa("Quantidade do Lote não pode ser zero! ", ColunaQtde);
        if (campoVazio(linha.dataValidade))
            return recusa("Data de Validade não pode ser nula! ", ColunaValidade);
        if (campoVazio(linha.numeroLoteFabrica))
            return recusa("Número do Lote não pode ser nulo! ", ColunaLoteFabrica);
        // Strictly later than the server's time. With the server at 31/03 09:00, a lot dated 31/03
        // stands at midnight and is refused, while 01/04 passes.
        if (!(comoDataHora(linha.dataValidade) > agoraServidor))
            return recusa("Data de Validade tem que ser maior que a Data Atual !", ColunaValidade);
    }
    if (campoVazio(linha.sequencialItem))
        return recusa("Sequencial Item Entrada não pode ser nulo !", -1);
    return std::nullopt;
}

std::vector<LoteItem> LotesItem(db::Connection &c, double sequencialItem)
{
    // Shared by both halves of the union, which must return the same columns in the same order.
    // The loop below reads by position: 0 to 3 come from each SELECT, 4 to 14 from this list, so a
    // column added here shifts those after it.
    const QString colunas = QStringLiteral("P.CODIGO_PRODUTO, P.DESCRICAO, U.DESCRICAO, L.DATA_VALIDADE, L.NUMERO_LOTE_FABRICA, L.DOCUMENTO, "
                                           "L.REFERENCIA, L.REFERENCIA2, L.ID_ITEM_COMPRA, L.ID_DEVOLUCAO_CLIENTE_ITEM, L.ETIQUETA_IMPRESSA");
    const QString produto = QStringLiteral("LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
                                           "LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA ");
    // The first half takes the item's own lots, the second those transferred to it. NOT EXISTS
    // keeps a lot that is both from showing twice: an own lot of 10 with a transfer of 4 to the
    // same item is listed once, with 4. For a transferred lot the item key is the lot's own when
    // it has one, so it can differ from the item asked for.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT L.ID_LOTE_VALIDADE, L.SEQUENCIAL_ITEM_ENTRADA, L.QUANTIDADE, 0 TRANSFERIDO, ") + colunas +
            QStringLiteral(" FROM KORVA_MAT.LOTE_VALIDADE L ") + produto +
            QStringLiteral("WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T "
                           "WHERE T.ID_LOTE_VALIDADE = L.ID_LOTE_VALIDADE AND T.SEQUENCIAL_ITEM_ENTRADA = L.SEQUENCIAL_ITEM_ENTRADA) "
                           "UNION ALL "
                           "SELECT L.ID_LOTE_VALIDADE, COALESCE(L.SEQUENCIAL_ITEM_ENTRADA, T.SEQUENCIAL_ITEM_ENTRADA), T.QUANTIDADE, 1 TRANSFERIDO, ") +
            colunas +
            QStringLiteral(" FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T JOIN KORVA_MAT.LOTE_VALIDADE L ON L.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE ") +
            produto + QStringLiteral("WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY 1"),
        chaveItemEntrada(sequencialItem));
    std::vector<LoteItem> lotes;
    lotes.reserve(size_t(rs.rowCount()));
    for (int r = 0; r < rs.rowCount(); ++r) {
        LoteItem l;
        l.id = numeroCampo(rs.value(r, 0));
        l.sequencialItem = rs.value(r, 1);
        l.quantidade = numeroCampo(rs.value(r, 2));
        l.transferido = numeroCampo(rs.value(r, 3)) == 1;
        l.codigoProduto = rs.value(r, 4).toString();
        l.produto = rs.value(r, 5).toString();
        l.unidade = rs.value(r, 6).toString();
        l.dataValidade = rs.value(r, 7);
        l.numeroLoteFabrica = rs.value(r, 8).toString();
        l.documento = rs.value(r, 9).toString();
        l.referencia = rs.value(r, 10).toString();
        l.referencia2 = rs.value(r, 11).toString();
        l.idItemCompra = rs.value(r, 12);
        l.idDevolucaoClienteItem = rs.value(r, 13);
        l.etiquetaImpressa = numeroCampo(rs.value(r, 14)) == 1;
        lotes.push_back(std::move(l));
    }
    return lotes;
}

// Uses the same split as LotesItem, so a lot is not counted both as own and as transferred. Each
// quantity goes through the package's conversion for its product before being summed, so the total
// can differ from the sum of the listed quantities.
double TotalLote(db::Connection &c, double sequencialItem)
{
    const db::Params k = chaveItemEntrada(sequencialItem);
    const double proprios = numeroCampo(c.scalar(
        QStringLiteral("SELECT SUM(KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, L.QUANTIDADE)) "
                       "FROM KORVA_MAT.LOTE_VALIDADE L WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA "
                       "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T WHERE T.ID_LOTE_VALIDADE = L.ID_LOTE_VALIDADE "
                       "AND T.SEQUENCIAL_ITEM_ENTRADA = L.SEQUENCIAL_ITEM_ENTRADA)"),
        k));
    const double transferidos = numeroCampo(c.scalar(
        QStringLiteral("SELECT SUM(KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, T.QUANTIDADE)) "
                       "FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T JOIN KORVA_MAT.LOTE_VALIDADE L ON L.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE "
                       "WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
        k));
    return proprios + transferidos;
}

// Refuses only an excess, so lots can be entered one at a time: against 10, a total of 8 passes
// and 12 does not. The 1e-9 margin absorbs floating-point residue, such as 0.1 + 0.2 against 0.3.
bool VerificaTotalLoteAposPost(double total, double quantidadeUnd)
{
    if (!(total > quantidadeUnd + 1e-9))
        return true;
    core::MessageDlg(QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !"), core::mtError, core::mbOK);
    return false;
}

// Unlike the check after each post, a shortfall is refused as well: 8 against 10 fails here.
bool TotalLoteConfere(db::Connection &c, double sequencialItem, double quantidadeUnd)
{
    if (std::abs(TotalLote(c, sequencialItem) - quantidadeUnd) <= 1e-9)
        return true;
    core::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), core::mtError, core::mbOK);
    return false;
}

// A refusal by the total or by `postaPendente` returns before the delete, leaving the
// zero-quantity lots in place. An empty callback counts as success.
bool FechaLotesItem(db::Connection &c, double sequencialItem, double quantidadeUnd, const std::function<bool()> &postaPendente)
{
    if (!TotalLoteConfere(c, sequencialItem, quantidadeUnd))
        return false;
    if (postaPendente && !postaPendente())
        return false;
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND QUANTIDADE = 0"),
              chaveItemEntrada(sequencialItem));
    return true;
}

// The block commits inside the database, so whatever the caller had pending on this connection is
// committed too and can no longer be rolled back.
void GeraLotesItem(db::Connection &c, double sequencialItem, const QString &codigoMaterial)
{
    c.execute(QStringLiteral("BEGIN\n  korva_mat.pkg_lote_validade.gera_lote_validade(:SEQUENCIAL_ITEM_ENTRADA, :CODIGO_MATERIAL);\n  COMMIT;\nEND;"),
              chaveItemEntrada(sequencialItem).set(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial, db::ParamType::String));
}

// The self-join multiplies: the result is all products of the material times those in the
// material's own unit with a box quantity of 1. Three products with one such match give 3; with no
// match the result is 0, however many products exist.
int ContaProdutosMaterial(db::Connection &c, const QString &codigoMaterial)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PRODUTO P1 "
                                   "JOIN KORVA_VEN.PRODUTO P2 ON P2.CODIGO_MATERIAL = P1.CODIGO_MATERIAL "
                                   "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P2.CODIGO_MATERIAL "
                                   "AND M.CODIGO_UNIDADE_MEDIDA = P2.CODIGO_UNIDADE_MEDIDA "
                                   "WHERE P1.CODIGO_MATERIAL = :CODIGO_MATERIAL AND P2.QUANTIDADE_CAIXA = 1"),
                    db::Params{}.set(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial, db::ParamType::String))
        .toInt();
}

PesquisaItem PesquisaProdutoLote(int contaProdutos, const QString &codigoMaterial)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", U.DESCRICAO \"Unidade Medida\" "
                           "FROM KORVA_VEN.PRODUTO P LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA "
                           "WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    // With a count above 1 the products in the material's own unit are left out, leaving only
    // those in other units; at 0 or 1 every product of the material is offered.
    if (contaProdutos > 1)
        p.sql += QStringLiteral(" AND P.CODIGO_UNIDADE_MEDIDA <> (SELECT M.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL M "
                                "WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL)");
    p.params.set(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial, db::ParamType::String);
    p.resultado = 1;
    return p;
}

// Returns the new lot's key, or nothing when the code is not a product of this material; in that
// case no sequence value is drawn and no row is written. The key is drawn before the insert so it
// can be returned without reading the row back.
std::optional<double> AdicionaLoteProduto(db::Connection &c, double sequencialItem, const QString &codigoMaterial, const QString &codigoProduto)
{
    const QVariant produto = c.scalar(
        QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL AND CODIGO_PRODUTO = :CODIGO_PRODUTO"),
        db::Params{}
            .set(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial, db::ParamType::String)
            .set(QStringLiteral("CODIGO_PRODUTO"), codigoProduto, db::ParamType::String));
    if (campoVazio(produto))
        return std::nullopt;
    const double id = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_LOTE_VALIDADE")));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                             "VALUES (:ID_LOTE_VALIDADE, :SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_PRODUTO, 0)"),
              chaveItemEntrada(sequencialItem)
                  .set(QStringLiteral("ID_LOTE_VALIDADE"), id, db::ParamType::Float)
                  .set(QStringLiteral("SEQUENCIAL_PRODUTO"), numeroCampo(produto), db::ParamType::Float));
    return id;
}

// With `somenteValidade` only the expiry date is written and the other fields of `d` are ignored.
void GravaLote(db::Connection &c, double idLote, const DadosLote &d, bool somenteValidade)
{
    db::Params p;
    p.set(QStringLiteral("ID_LOTE_VALIDADE"), idLote, db::ParamType::Float);
    p.set(QStringLiteral("DATA_VALIDADE"), d.dataValidade, db::ParamType::DateTime);
    if (somenteValidade) {
        c.execute(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET DATA_VALIDADE = :DATA_VALIDADE WHERE ID_LOTE_VALIDADE = :ID_LOTE_VALIDADE"), p);
        return;
    }
    // Bound only after the short update has returned, so that statement receives just the
    // parameters it names.
    p.set(QStringLiteral("QUANTIDADE"), d.quantidade, db::ParamType::Float);
    // Blank texts are stored as NULL. The pairs hold pointers into `d`, which avoids copying the
    // values.
    for (const auto &[nome, valor] : {std::pair{"NUMERO_LOTE_FABRICA", &d.numeroLoteFabrica}, {"DOCUMENTO", &d.documento}, {"REFERENCIA", &d.referencia},
                                      {"REFERENCIA2", &d.referencia2}})
        p.set(QString::fromLatin1(nome), campoVazio(*valor) ? QVariant() : *valor, db::ParamType::String);
    c.execute(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET QUANTIDADE = :QUANTIDADE, DATA_VALIDADE = :DATA_VALIDADE, "
                             "NUMERO_LOTE_FABRICA = :NUMERO_LOTE_FABRICA, DOCUMENTO = :DOCUMENTO, REFERENCIA = :REFERENCIA, REFERENCIA2 = :REFERENCIA2 "
                             "WHERE ID_LOTE_VALIDADE = :ID_LOTE_VALIDADE"),
              p);
}

// Both keys must match, so a lot that belongs to another item and was only transferred to this one
// is left untouched.
void ExcluiLote(db::Connection &c, double idLote, double sequencialItem)
{
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = :ID_LOTE_VALIDADE AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
              chaveItemEntrada(sequencialItem).set(QStringLiteral("ID_LOTE_VALIDADE"), idLote, db::ParamType::Float));
}

// Gives midnight of the day typed, or a null value for an empty text, another format or an
// impossible day such as 31/02/2025.
QVariant DataLoteDigitada(const QString &texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// Dots are dropped as thousands separators, never read as decimals: "1.250" becomes 1250.
// Unreadable text gives 0, which VerificaLinhaLote refuses outside add mode.
double QuantidadeLoteDigitada(const QString &texto)
{
    double v = 0;
    return formats::TryStrToFloat(QString(texto).remove(QLatin1Char('.')).trimmed(), v) ? v : 0;
}

} // namespace korva::items
