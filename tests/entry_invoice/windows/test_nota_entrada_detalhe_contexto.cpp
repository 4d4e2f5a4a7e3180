// What the detail and list windows tell the record's checks: each piece of the window the invoice's save
// reads, seen through the save's outcome. A window that stops filling one of them changes what the save
// does below.
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "platform/ui/DataControls.h"

#include <QLabel>
#include <QPushButton>
#include "platform/ui/DataControls.h"

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// Invoice 1001 (key 101, open, company 1, supplier 701, category 1, model "01" of NotaEntradaFixture.h);
// model 55 is electronic. Invoice 1002 (key 102) was imported.
class ContextoDetalheTest : public DetalheNotaFixture
{
protected:
    void dados() override
    {
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) "
                                     "VALUES (55, '55', 'Nota Fiscal Eletrônica', 1)"));
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1' WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, UTILIZA_CONSOLE_DIVERGENCIA) VALUES (1, 1)"));
    }
    // The record protocol's save of the invoice in the window; "" when it went through, "abort" when a check
    // refused it silently after its message.
    QString grava(TF_Nota_Entrada_Detalhe_Novo *d)
    {
        try {
            d->Grava();
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            return core::isSilentAbort(e) ? QStringLiteral("abort") : core::exceptionMessage(e);
        }
        return {};
    }
    void edita(TF_Nota_Entrada_Detalhe_Novo *d)
    {
        if (d->MainTable->State() == dataset::dsBrowse)
            d->MainTable->Edit();
    }
    QVariant valor(const QString &sql) { return host->scalar(sql); }
};

// The access key is checked only while the key edit can be typed in: an electronic invoice whose key edit
// is locked saves without the key (which is cleared); with the edit open the missing key is refused.
TEST_F(ContextoDetalheTest, TheKeyCheckFollowsTheKeyEditsState)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = 55, CHAVE_ACESSO_NFE = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    lista->btnLocaliza->click();
    naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        edita(d);
        d->DBEdit_ChaveAcessoNFe->setEnabled(true);
        dialogs->answer(core::mrOk, QStringLiteral("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"));
        EXPECT_EQ(grava(d), QStringLiteral("abort"));
        EXPECT_EQ(dialogs->pending(), 0);

        edita(d);
        d->DBEdit_ChaveAcessoNFe->setEnabled(false);
        d->MainTable->FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).SetValue(QStringLiteral("123"));
        EXPECT_EQ(grava(d), QString());
        EXPECT_TRUE(valor(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).isNull());
    });
}

// A category that demands cattle orders: the invoice is refused while the group lists none, and saved once
// the group lists one.
TEST_F(ContextoDetalheTest, TheCattleOrderRequirementCountsTheGroupsOrders)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_COMPRA_ANIMAIS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        edita(d);
        dialogs->answer(core::mrOk, QStringLiteral("A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!"));
        EXPECT_EQ(grava(d), QStringLiteral("abort"));
        EXPECT_EQ(dialogs->pending(), 0);

        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, "
                                     "ID_ORDEM_COMPRA_GADO) VALUES (1, 101, 77)"));
        d->abreListasOrdens();
        ASSERT_EQ(d->qryOrdCompAnimais->RecordCount(), 1);
        edita(d);
        EXPECT_EQ(grava(d), QString());
    });
}

// A category that checks the purchase orders' issue date: an order issued after the invoice (10/03/2026)
// refuses the save; without the rule the same order is accepted.
TEST_F(ContextoDetalheTest, TheOrdersIssueDateRuleIsTheCategorys)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, "
                                 "ANO_ORDEM_COMPRA, DATA_EMISSAO) VALUES (1, 101, 15, 2026, :D)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 12), QTime(0, 0))}});
    for (int regra : {1, 0}) {
        SCOPED_TRACE(regra);
        host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDAR_EMISSAO_ORDEM_COMPRA = :R"), {{QStringLiteral("R"), regra}});
        naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            edita(d);
            if (regra == 1)
                dialogs->answer(core::mrOk, QStringLiteral("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"));
            EXPECT_EQ(grava(d), regra == 1 ? QStringLiteral("abort") : QString());
            EXPECT_EQ(dialogs->pending(), 0);
        });
    }
}

// The XML import saves the invoice it wrote through the detail window without a partner typed by a user;
// opened by the list's Change (the flag cleared), the same invoice without partner is refused. Invoice 2003
// (key 103, customer 801) is the return of a sale (category 3), whose partner is the customer.
TEST_F(ContextoDetalheTest, AnImportedInvoiceIsSavedWithoutAPartner)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, DEVOLUCAO) "
                                 "VALUES (3, 'DEVOLUCAO DE VENDA', 1, 1)"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 3 WHERE SEQUENCIAL_NOTA_ENTRADA = 103"));
    lista->btnLocaliza->click();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 103));
    vNotaImportadaXML = true;
    int vistas = 0;
    onModal(
        [&](QWidget *) {
            edita(detalhe);
            detalhe->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE")).Clear();
            EXPECT_EQ(grava(detalhe), QString());
            if (detalhe->isVisible())
                detalhe->done(0);
        },
        &vistas);
    detalhe->AlteraRegistro(*lista->Q_Nota_Entrada);
    vNotaImportadaXML = false;
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT CODIGO_CLIENTE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 103")).isNull());

    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 801 WHERE SEQUENCIAL_NOTA_ENTRADA = 103"));
    lista->btnLocaliza->click();
    naDetalheDaNota(2003, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        edita(d);
        d->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE")).Clear();
        dialogs->answer(core::mrOk, QStringLiteral("Informe o Cliente para prosseguir com o cadastro da Nota de Entrada"));
        EXPECT_EQ(grava(d), QStringLiteral("abort"));
        EXPECT_EQ(dialogs->pending(), 0);
    });
}

// Moving in the list shows the detail window's valid-key picture for an imported invoice only; the list's
// opening reads the company's invoice parameters (the divergence console here).
TEST_F(ContextoDetalheTest, TheListsRowsAndOpeningReachTheDetailAndTheParameters)
{
    dataset::Query &q = *lista->Q_Nota_Entrada;
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 102));
    EXPECT_FALSE(detalhe->imgChaveValidaSefaz->isHidden());
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 101));
    EXPECT_TRUE(detalhe->imgChaveValidaSefaz->isHidden());
    EXPECT_EQ(lista->utiliza_console_divergencia, 1);
}

} // namespace
