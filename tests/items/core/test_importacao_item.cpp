// An imported item: which declaration fields the tab shows, the supplier and entity look-ups behind the
// exporter, intermediary and manufacturer codes, and the check of an addition.
#include "items/core/ImportacaoItem.h"
#include "tests/items/core/ItemsFixture.h"

#include "platform/core/Messages.h"

using namespace korva;
using namespace korva::items;
using korva::core::DialogScript;
using korva::core::mrOk;

namespace {

// Handed to DialogScript as its failure callback. ADD_FAILURE records the problem without leaving
// the test, so the remaining cases still run.
auto falhaImportacao = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

TEST(ImportacaoItem, IntermediaryForOthersOrToOrderAndRenewalForSeaOnly)
{
    // No value turns on both fields: 1 shows only the renewal, 2 and 3 only the intermediary. An
    // unset value shows neither, the same as 0.
    const struct
    {
        QVariant valor;
        bool intermediador;
        bool renovacao;
    } casos[] = {
        {QVariant(), false, false}, {0, false, false}, {1, false, true}, {2, true, false},
        {3, true, false},           {4, false, false}, {13, false, false},
    };
    for (const auto &caso : casos) {
        EXPECT_EQ(MostraIntermediador(caso.valor), caso.intermediador) << caso.valor.toString().toStdString();
        EXPECT_EQ(MostraAdicionalRenovacao(caso.valor), caso.renovacao) << caso.valor.toString().toStdString();
    }
}

TEST(ImportacaoItem, AdditionNeedsItsNumberThenItsManufacturer)
{
    // The first case lacks both fields and expects the message about the number, which fixes the
    // order of the checks. A number made only of spaces counts as not given.
    const struct
    {
        QVariant numero;
        QVariant fabricante;
        // Null means the addition is accepted: no dialog is scripted and VerificaAdicao() must
        // return true.
        const char *mensagem;
    } casos[] = {
        {QVariant(), QVariant(), "O campo número adição deve ser informado!"},
        {QStringLiteral("  "), 12, "O campo número adição deve ser informado!"},
        {QStringLiteral("001"), QVariant(), "Código do Fabricante inválido ou não informado!"},
        {QStringLiteral("001"), 12, nullptr},
    };
    for (const auto &caso : casos) {
        DialogScript dialogs(falhaImportacao);
        if (caso.mensagem)
            dialogs.answer(mrOk, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(VerificaAdicao(caso.numero, caso.fabricante), caso.mensagem == nullptr) << caso.numero.toString().toStdString();
        // Shows that the scripted message was really asked for; the return value alone would not
        // tell a silent refusal from one with its dialog.
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// Has a name of its own because GoogleTest does not allow TEST and TEST_F in one suite, and the
// tests above need no database.
class ImportacaoItemTest : public test::ItemsDatabaseTest
{
};

TEST_F(ImportacaoItemTest, OnlyAnActiveSupplierGivesItsNameAndEntity)
{
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 701}, {"RAZAO_SOCIAL", QStringLiteral("Frigorífico Exportador")}, {"ID_ENTIDADE", 9701}, {"SITUACAO", QStringLiteral("A")}});
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 702}, {"RAZAO_SOCIAL", QStringLiteral("Inativo Ltda")}, {"ID_ENTIDADE", 9702}, {"SITUACAO", QStringLiteral("I")}});
    // Spaces around the code are ignored. An inactive supplier, an unknown code, a null and a text
    // that is not a number all give the same empty result.
    const struct
    {
        QVariant codigo;
        QVariant razao;
        QVariant entidade;
    } casos[] = {
        {701, QStringLiteral("Frigorífico Exportador"), 9701},
        {QStringLiteral(" 701 "), QStringLiteral("Frigorífico Exportador"), 9701},
        {702, QVariant(), QVariant()},
        {999, QVariant(), QVariant()},
        {QVariant(), QVariant(), QVariant()},
        {QStringLiteral("7O1"), QVariant(), QVariant()}, // not a number
    };
    for (const auto &caso : casos) {
        const FornecedorAtivo f = LeFornecedorAtivo(conn(), caso.codigo);
        EXPECT_EQ(f.razaoSocial.toString(), caso.razao.toString()) << caso.codigo.toString().toStdString();
        // A null and an empty text both convert to "", so the null state is compared separately.
        EXPECT_EQ(f.razaoSocial.isNull(), caso.razao.isNull());
        // toInt() of a null is 0, so -1 stands for "no entity" and keeps it apart from a real 0.
        EXPECT_EQ(f.idEntidade.isNull() ? -1 : f.idEntidade.toInt(), caso.entidade.isNull() ? -1 : caso.entidade.toInt());
    }
    insert(QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 9800}, {"NOME", QStringLiteral("Trading Importadora")}});
    EXPECT_EQ(NomeEntidade(conn(), 9800).toString(), QStringLiteral("Trading Importadora"));
    EXPECT_TRUE(NomeEntidade(conn(), 9801).isNull());
    EXPECT_TRUE(NomeEntidade(conn(), QVariant()).isNull());
}

} // namespace
