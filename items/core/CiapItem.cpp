/*
 * Prepares, checks and maintains the CIAP installments of an entry item, kept as rows of
 * ITEM_ENTRADA_BEM_CIAP under the item's key. GeraParcelasCiap tests the item's fields first and
 * then hands the creation of the rows to a database package. ParcelasCiap reads the rows back with
 * their months, and GravaValorParcelaCiap changes one amount at a time. Since such a change leaves
 * the other rows as they are, validaSomaParcelaCIAPBem compares the stored count and sum with the
 * item again. The checks show their own message when they refuse a value, so a caller needs just
 * the returned bool.
 */
#include "items/core/CiapItem.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <cmath>

namespace korva::items {

namespace {

// Shared ending of two messages in validaSomaParcelaCIAPBem; it begins with a line break, so it
// goes after the sentence that names the problem.
const QString &verifiqueAbaCiap()
{
    static const QString t = QStringLiteral("\r\nPor favor, verifique na aba CIAP dentro da aba Patrimônio!");
    return t;
}

} // namespace

// The index counts from 0, so the first installment falls in the entry month itself: an entry on
// 2024-11-15 gives November 2024 for 0 and January 2025 for 2. Qt shortens the day where the
// target month lacks it, which does not disturb the year and month that ParcelasCiap takes.
QDate MesParcelaCiap(const QDate &dataEntrada, int indice)
{
    return dataEntrada.addMonths(indice);
}

// The quotient is not rounded: 1000 in 3 installments gives 333.333... A count of zero or less
// gives 0 instead of a division by zero.
double ValorParcelaCiap(double credito, int numeroParcelas)
{
    return numeroParcelas > 0 ? credito / numeroParcelas : 0.0;
}

// The month is not stored in the row: it is derived from the row's position in the NUMERO_PARCELA
// order, so the ORDER BY is what ties each installment to its month. An item without rows gives an
// empty vector.
std::vector<ParcelaCiap> ParcelasCiap(db::Connection &c, double sequencialItem, const QDate &dataEntrada)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT ID_ITEM_ENTRADA_BEM_CIAP, NUMERO_PARCELA, VALOR FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP "
                                                    "WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY NUMERO_PARCELA"),
                                     chaveItemEntrada(sequencialItem));
    std::vector<ParcelaCiap> parcelas;
    for (int i = 0; i < rs.rowCount(); ++i) {
        const QDate mes = MesParcelaCiap(dataEntrada, i);
        parcelas.push_back({numeroCampo(rs.value(i, 0)), int(numeroCampo(rs.value(i, 1))), mes.year(), mes.month(), numeroCampo(rs.value(i, 2))});
    }
    return parcelas;
}

// Strict comparison: a credit equal to the unit value is refused too, with the message. Missing
// fields count as 0, so an item with no unit value is refused for any credit of 0 or more.
bool CiapMenorQueUnitario(const QVariantMap &item)
{
    const double ciap = numeroCampo(item.value(QStringLiteral("VALOR_BASE_CIAP_BEM")));
    const double unitario = numeroCampo(item.value(QStringLiteral("VALOR_UNITARIO_ITEM")));
    if (ciap < unitario)
        return true;
    core::MessageDlg(QStringLiteral("ATENÇÃO! O valor ICMS unitário do CIAP ") + formats::FormatFloat(QStringLiteral("#,##0.00"), ciap) +
                         QStringLiteral(" (Aba Patrimônio) deve ser menor que o valor unitário do item ") +
                         formats::FormatFloat(QStringLiteral("#,##0.00"), unitario),
                     core::mtError, core::mbOK);
    return false;
}

// Returns false without a message when the control does not generate assets, because then there is
// nothing for the user to correct.
bool VerificaGeracaoParcelasCiap(const ControlePatrimonial &controle, const QVariantMap &item)
{
    if (!controle.geraBens())
        return false;
    // The count is cut to a whole number before the test, so 0.5 becomes 0 and is refused.
    if (int(numeroCampo(item.value(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")))) <= 0) {
        core::MessageDlg(QStringLiteral("O número de parcelas do CIAP deve ser informado. Por favor verifique!"), core::mtError, core::mbOK);
        return false;
    }
    if (!(numeroCampo(item.value(QStringLiteral("VALOR_BASE_CIAP_BEM"))) > 0)) {
        core::MessageDlg(QStringLiteral("O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!"), core::mtError, core::mbOK);
        return false;
    }
    return true;
}

// Returns true once the package call has been executed, and false when a check stopped it before
// the database was touched.
bool GeraParcelasCiap(db::Connection &c, const ControlePatrimonial &controle, const QVariantMap &item, double valorParcela)
{
    // The short circuit keeps this order: the unit value is compared after count and credit are
    // known to be positive, and the user sees at most one message.
    if (!VerificaGeracaoParcelasCiap(controle, item) || !CiapMenorQueUnitario(item))
        return false;
    const int parcelas = int(numeroCampo(item.value(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"))));
    const double credito = numeroCampo(item.value(QStringLiteral("VALOR_BASE_CIAP_BEM")));
    // Exactly 0 means "derive it": a credit of 4800 in 48 installments gives 100. Any other amount
    // goes to the package as given.
    if (valorParcela == 0)
        valorParcela = ValorParcelaCiap(credito, parcelas);
    db::Params p = chaveItemEntrada(numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))));
    p.set(QStringLiteral("NUMERO_PARCELA"), parcelas, db::ParamType::Integer);
    p.set(QStringLiteral("VALOR_CREDITO"), credito, db::ParamType::Float);
    p.set(QStringLiteral("VALOR_PARCELA"), valorParcela, db::ParamType::Float);
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(:SEQUENCIAL_ITEM_ENTRADA, :NUMERO_PARCELA, "
                             ":VALOR_CREDITO, :VALOR_PARCELA);\nEND;"),
              p);
    return true;
}

// An item that generates no assets, or whose GERAR_CIAP_BEM is not 1, has nothing to verify and
// passes. Otherwise the tests run from none, to wrong count, to wrong sum, so the message names
// the most basic problem.
bool validaSomaParcelaCIAPBem(db::Connection &c, const ControlePatrimonial &controle, const QVariantMap &item)
{
    if (!controle.geraBens() || numeroCampo(item.value(QStringLiteral("GERAR_CIAP_BEM"))) != 1)
        return true;
    // An aggregate without GROUP BY returns one row even when nothing matches, so row 0 can be
    // read before the count is known.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP "
                                                    "WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
                                     chaveItemEntrada(numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")))));
    const int linhas = int(numeroCampo(rs.value(0, 0)));
    if (linhas == 0) {
        core::MessageDlg(QStringLiteral("As parcelas do CIAP não foram geradas. ") + verifiqueAbaCiap(), core::mtInformation, core::mbOK);
        return false;
    }
    if (linhas != int(numeroCampo(item.value(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"))))) {
        core::MessageDlg(QStringLiteral("A quantidade de parcelas do CIAP não confere com o número de parcelas informado. ") + verifiqueAbaCiap(),
                         core::mtInformation, core::mbOK);
        return false;
    }
    // Both sides are rounded to four decimals, and the tiny tolerance then absorbs just the binary
    // noise of doubles. Three installments of 333.33 sum to 999.99 and fail against a credit of
    // 1000.
    const double total = formats::DatabaseRound(numeroCampo(rs.value(0, 1)), 4);
    const double credito = formats::DatabaseRound(numeroCampo(item.value(QStringLiteral("VALOR_BASE_CIAP_BEM"))), 4);
    if (std::abs(total - credito) > 1e-9) {
        core::MessageDlg(QStringLiteral("A Soma das parcelas do CIAP (R$ ") + formats::FormatFloat(QStringLiteral("#,##0.00"), total) +
                             QStringLiteral(") não confere com o valor do Crédito (R$ ") + formats::FormatFloat(QStringLiteral("#,##0.00"), credito) +
                             QStringLiteral("). \r\nPor favor, verifique os valores na aba CIAP dentro da aba Patrimônio!"),
                         core::mtInformation, core::mbOK);
        return false;
    }
    return true;
}

// Removes all the installments of the item; an item that has none is simply left as it is.
void excluirCiapItem(db::Connection &c, double sequencialItem)
{
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"), chaveItemEntrada(sequencialItem));
}

// The id is the one ParcelasCiap reads as its first column, not the installment number.
void GravaValorParcelaCiap(db::Connection &c, double idParcela, double valor)
{
    c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA_BEM_CIAP SET VALOR = :VALOR WHERE ID_ITEM_ENTRADA_BEM_CIAP = :ID"),
              db::Params{}.set(QStringLiteral("VALOR"), valor, db::ParamType::Float).set(QStringLiteral("ID"), idParcela, db::ParamType::Float));
}

} // namespace korva::items
