#include "tests/payables/core/PayablesFixture.h"

#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

// The list window driven the way the entry-invoice window drives it: created for one action, never
// shown, its detail window shown modally on the list's record.
class TituloPagarJanelas : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        janela.reset(TF_Titulo_Pagar::create());
        detalhe = janela->F_Titulo_Pagar_Detalhe;
    }
    void TearDown() override
    {
        janela.reset();
        PayablesFixture::TearDown();
    }
    // Opens the list for one title (1 and an insert: a new one).
    dataset::Query &abre(const QVariant &chave)
    {
        PreparaTituloPagar(*janela->Q_TituloPagar, chave);
        janela->Q_TituloPagar->Open();
        return *janela->Q_TituloPagar;
    }
    QVariant armazenado(const char *coluna, int chave)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K").arg(QLatin1String(coluna)),
                         {{QStringLiteral("K"), chave}});
    }

    std::unique_ptr<TF_Titulo_Pagar> janela;
    TF_Titulo_Pagar_Detalhe *detalhe = nullptr;
};

TEST_F(TituloPagarJanelas, AddingAnInstalmentStoresTheTitleWithItsNumberNormalised)
{
    dataset::Query &q = abre(1);
    ASSERT_TRUE(q.IsEmpty());
    q.Insert();
    const int chave = int(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(701);
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).SetValue(QStringLiteral("Curtume Vale Verde Ltda"));
    q.FieldByName(QStringLiteral("VALOR")).SetValue(1500);
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(QDateTime(test::kHoje.addDays(20), QTime(0, 0)));
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).SetValue(QDateTime(test::kHoje.addDays(20), QTime(0, 0)));
    detalhe->AtivaOuDesativa = true;
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_TRUE(detalhe->DBEdit7->isEnabled());
            detalhe->DBEdit1->setText(QStringLiteral("ÁGUA$1"));
            detalhe->DBEdit1Exit();
            // The fine percentage gives the fine: 2 % of 1500.
            q.FieldByName(QStringLiteral("JUROS_MULTA")).SetValue(2);
            detalhe->dbMultaPercExit();
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("MULTA")).AsFloat(), 30);
            detalhe->B_Grava->click();
        },
        &vistas);
    detalhe->ShowModal();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(q.State(), dataset::dsBrowse);
    EXPECT_EQ(armazenado("NUMERO_TITULO", chave).toString(), QStringLiteral("AGUA.1"));
    EXPECT_DOUBLE_EQ(armazenado("MULTA", chave).toDouble(), 30);
    EXPECT_EQ(armazenado("ORIGEM", chave).toString(), QStringLiteral("D"));
}

TEST_F(TituloPagarJanelas, ANewInstalmentKeepsItsDueDateOnlyWhenTheInvoiceSuppliedIt)
{
    for (const char *fornecida : {"S", ""}) {
        SCOPED_TRACE(fornecida);
        dataset::Query &q = abre(1);
        q.Insert();
        q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(QDateTime(test::kHoje.addDays(30), QTime(0, 0)));
        q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).SetValue(QDateTime(test::kHoje.addDays(30), QTime(0, 0)));
        detalhe->flag = QStringLiteral("Adiciona");
        detalhe->InsereDataVencimentoTitulo = QString::fromLatin1(fornecida);
        detalhe->AtivaOuDesativa = true;
        bool temData = false;
        test::onModal([&](QWidget *) {
            temData = !q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull() && !q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).IsNull();
            q.Cancel();
            detalhe->close();
        });
        detalhe->ShowModal();
        EXPECT_EQ(temData, *fornecida == 'S');
    }
}

TEST_F(TituloPagarJanelas, SavingWithoutNumberOrSpeciesStopsBeforeTheDatabase)
{
    dataset::Query &q = abre(1);
    q.Insert();
    q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Clear();
    detalhe->AtivaOuDesativa = true;
    test::onModal([&](QWidget *) {
        clearMessages();
        detalhe->B_Grava->click();
        q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("X-1"));
        detalhe->B_Grava->click();
        EXPECT_EQ(mostrados(), (QStringList{QStringLiteral("error:Numero do Titulo Precisa Ser Preenchido !"),
                                            QStringLiteral("error:Espécie de Título não permitida para o usuário! Por favor, verifique!")}));
        EXPECT_TRUE(detalhe->isVisible());
        q.Cancel();
        detalhe->close();
    });
    detalhe->ShowModal();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR")).toInt(), 0);
}

TEST_F(TituloPagarJanelas, AnApprovedTitleOpensToLookOnlyUnlessTheCompanyAllowsChanges)
{
    titulo(31, QStringLiteral("AP-1"), 100, test::kHoje.addDays(4));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (1, 31, 'A')"));
    for (int altera : {0, 1}) {
        SCOPED_TRACE(altera);
        exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = :A"), {{QStringLiteral("A"), altera}});
        dataset::Query &q = abre(31);
        ASSERT_EQ(q.RecordCount(), 1);
        dataset::TDataSetState estado = dataset::dsInactive;
        test::onModal([&](QWidget *) {
            estado = q.State();
            EXPECT_EQ(detalhe->DBEdit7->isEnabled(), altera == 1);
            detalhe->close();
        });
        janela->B_AlteraClick();
        EXPECT_EQ(detalhe->AtivaOuDesativa, altera == 1);
        EXPECT_EQ(estado, altera == 1 ? dataset::dsEdit : dataset::dsBrowse);
        if (q.State() != dataset::dsBrowse)
            q.Cancel();
    }
}

TEST_F(TituloPagarJanelas, HeaderExitsRefuseWhatTheUserMayNotUse)
{
    titulo(71, QStringLiteral("H-1"), 10, test::kHoje.addDays(2));
    dataset::Query &q = abre(71);
    q.Edit();
    // A company the user may not use: raised, the typed code stays.
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(2);
    try {
        detalhe->DBEdit20Exit();
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Empresa não permitida!"));
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 2);
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(3);
    detalhe->DBEdit20Exit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString(), QStringLiteral("Serra Azul Filial"));
    // A species the user may not use is cleared.
    clearMessages();
    q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(QStringLiteral("NF"));
    EXPECT_THROW(detalhe->DBEdit15Exit(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Espécie de título não permitida para o usuário! Por favor, verifique!")});
    EXPECT_TRUE(q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).IsNull());
    // A blocked supplier: its name and tax number are already in the record when the message shows.
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET BLOQUEADO = 1, CGC = '12345678000190' WHERE CODIGO_FORNECEDOR = 704"));
    clearMessages();
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(704);
    EXPECT_THROW(detalhe->DBEdit2Exit(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Não é possível realizar esta operação com um fornecedor bloqueado")});
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(), QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString(), QStringLiteral("12345678000190"));
    // The currency: its description, or a warning for an empty code.
    q.FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(1);
    detalhe->DBEdit4Exit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_INDICE")).AsString(), QStringLiteral("Real"));
    clearMessages();
    q.FieldByName(QStringLiteral("CODIGO_INDICE")).Clear();
    detalhe->DBEdit4Exit();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Moeda Inválida")});
    // An inactive supplier leaves no name: the save will refuse it.
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(702);
    detalhe->DBEdit2Exit();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).IsNull());
    q.Cancel();
}

TEST_F(TituloPagarJanelas, DiscountsExcludeEachOtherAndTheLimitDateStaysBeforeTheDueDate)
{
    titulo(72, QStringLiteral("D-1"), 200, test::kHoje.addDays(5));
    dataset::Query &q = abre(72);
    q.Edit();
    q.FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(2);
    q.FieldByName(QStringLiteral("DESCONTO")).SetValue(5);
    q.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).SetValue(QStringLiteral("%"));
    q.FieldByName(QStringLiteral("DATA_DESCONTO")).SetValue(QDateTime(test::kHoje, QTime(0, 0)));
    detalhe->AdrockDBCalcEdit4Exit();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DESCONTO_DIARIO")).AsFloat(), 0);
    EXPECT_TRUE(detalhe->DBDateEdit4->isEnabled());
    // 5 % of 200 until today: the net value is 190.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 190);
    // The daily discount typed last wins the other way round.
    q.FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(1);
    detalhe->DBEdit16Exit();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DESCONTO")).AsFloat(), 0);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull());
    // A limit date after the due date is refused and cleared.
    q.FieldByName(QStringLiteral("DATA_DESCONTO")).SetValue(QDateTime(test::kHoje.addDays(6), QTime(0, 0)));
    clearMessages();
    detalhe->DBEdit8Exit();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!")});
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull());
    q.Cancel();
}

TEST_F(TituloPagarJanelas, SearchPanelBindsThePatternTyped)
{
    titulo(41, QStringLiteral("ABC-1"), 10, test::kHoje.addDays(2));
    titulo(42, QStringLiteral("XABC"), 10, test::kHoje.addDays(2));
    janela->Combo_Empresa->addItem(QStringLiteral("<Todas>"), 0);
    janela->Word_Search->setText(QStringLiteral("abc"));
    janela->ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
    janela->B_Pesquisa->click();
    EXPECT_EQ(janela->Q_TituloPagar->ParamByName(QStringLiteral("NUMERO_TITULO")).Value().toString(), QStringLiteral("ABC%"));
    ASSERT_EQ(janela->Q_TituloPagar->RecordCount(), 1);
    EXPECT_EQ(janela->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("ABC-1"));
    // A date field offers only comparisons.
    janela->ComboBox1->setCurrentIndex(7);
    EXPECT_EQ(janela->ComboBox2->itemText(0), QStringLiteral("="));
    EXPECT_EQ(janela->ComboBox2->count(), 6);
}

TEST_F(TituloPagarJanelas, DistributionLineNeedsAnAccountAndStartsWithWhatIsLeft)
{
    titulo(51, QStringLiteral("R-51"), 1000, test::kHoje.addDays(4), QStringLiteral("D"), 4);
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                        "VALUES (5001, 51, 41, 600)"));
    // Commitment 42 of company 1 through a cost object the user may use.
    exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'D')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                        "VALUES (42, 'Manutenção', 1, 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (900, 'Abate', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (900, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (42, 1, 900, '42')"));
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1"));
    abre(51);
    detalhe->AtivaOuDesativa = true;
    detalhe->abreRateio();
    TF_Titulo_Pagar_Detalhe_Custo *linha = detalhe->F_Titulo_Pagar_Detalhe_Custo;
    test::onModal([&](QWidget *) {
        dataset::Query &custo = *detalhe->Q_Custo_Titulo_Pagar;
        EXPECT_DOUBLE_EQ(custo.FieldByName(QStringLiteral("VALOR")).AsFloat(), 400);
        clearMessages();
        linha->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Cadastre um empenho válido!")});
        EXPECT_TRUE(linha->isVisible());
        custo.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(42);
        custo.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(900);
        clearMessages();
        linha->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList{});
        EXPECT_EQ(custo.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(), QStringLiteral("(42) Manutenção"));
        if (linha->isVisible()) {
            custo.Cancel();
            linha->close();
        }
    });
    detalhe->Adiciona1Click();
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 51")).toDouble(), 1000);
    // The stored lines now match the value: the check passes; a changed value does not.
    clearMessages();
    detalhe->Verifica_Rateio();
    EXPECT_TRUE(mostrados().isEmpty());
    exec(QStringLiteral("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET VALOR = 599.99 WHERE ID_CUSTO_TITULO_PAGAR = 5001"));
    EXPECT_THROW(detalhe->Verifica_Rateio(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !")});
}

TEST_F(TituloPagarJanelas, DeletingAnInvoiceTitleWhileTheListIsNotShown)
{
    titulo(61, QStringLiteral("NF-61"), 10, test::kHoje.addDays(2), QStringLiteral("M"));
    abre(61);
    clearMessages();
    dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
    janela->B_ExcluiClick();
    EXPECT_TRUE(armazenado("SEQUENCIAL_TITULO_PAGAR", 61).isNull());
    EXPECT_TRUE(janela->Log_Korva.startsWith(QStringLiteral("Número: NF-61; Emissao: ")));
}

} // namespace
