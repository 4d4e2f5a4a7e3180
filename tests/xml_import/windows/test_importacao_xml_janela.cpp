/*
 * Runs the XML import the way the entry invoices reach it: a received document is stored in
 * MDE_XMLNFE, then ImportaDocumentoXml is called with its access key and kind. That call blocks
 * while the window is modal, so each test registers its onModal handler first, and the handler
 * checks the window and closes it. The counter passed to onModal shows afterwards whether a window
 * appeared. Refusals arrive as core::Error exceptions instead. The factory that
 * ImportaDocumentoXml depends on is global, so the fixture swaps it in before each test and puts
 * the former one back afterwards.
 */
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/support/OnModal.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>

using namespace korva;
using namespace korva::xml_import;

namespace {

QByteArray fixture(const char *nome)
{
    return test::documentoImportacao(nome);
}

// The list's import action as the entry invoices call it: the stored text of the received document, the
// window shown modally over it. Company 1; the carrier of the CT-e is supplier 702.
class JanelaImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        // Emptying the factory hands back the one in force, which TearDown needs. This has to come
        // before registraImportacaoXml, or it would wipe out the registration just made.
        m_anterior = entry_invoice::SetFabricaImportacaoXml({});
        registraImportacaoXml();
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO UM', '11222333000181', 'SC')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) "
                            "VALUES (60, 6, 'TRANSPORTES RIO NEGRO LTDA', '22333444000172', 'SC')"));
        // Linked to its entity by ID_ENTIDADE and carrying the same CNPJ. The short name differs
        // from the entity's on purpose of the checks: a sender label reading the full name cannot
        // have come from this column.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
                            "VALUES (702, 'RIO NEGRO', '22333444000172', 'SC', 60)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) "
                            "VALUES (50, 5, 'EMBALAGENS SERRA AZUL LTDA', '11444777000161', 'PR')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
                            "VALUES (701, 'SERRA AZUL', '11444777000161', 'PR', 50)"));
        // The configuration row is added only when the table is empty, so one already put there by
        // the base fixture is not doubled.
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }
    void TearDown() override
    {
        entry_invoice::SetFabricaImportacaoXml(m_anterior);
        BancoNotaEntradaTest::TearDown();
    }
    // Stores a document for company 1 under its key. The bytes are decoded as UTF-8 here and
    // encoded again by the callers of guardado, so comparing with the fixture's bytes holds only
    // for files that are valid UTF-8.
    void guarda(int id, const QString &chave, const QByteArray &texto)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, ARQUIVO_XML) VALUES (:I, 1, :K, :X)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("K"), chave}, {QStringLiteral("X"), QString::fromUtf8(texto)}});
    }
    QString guardado(int id)
    {
        return conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_MDE_XMLNFE = :I"), {{QStringLiteral("I"), id}}).toString();
    }
    entry_invoice::FabricaImportacaoXml m_anterior;
};

// The 44 digits of a key include the issuer's CNPJ, the model (57 for CT-e, 55 for NF-e) and the
// number. Here they give the carrier 22333444000172 and number 881, the one the window shows; the
// NF-e key below gives supplier 701's CNPJ and number 4567.
const QString kChaveCTe = QStringLiteral("42260322333444000172570010000008811000008818");
const QString kChaveNFe = QStringLiteral("41260311444777000161550010000045671000045670");

TEST_F(JanelaImportacaoTest, ChosenCTeOpensTheWindowLoadedAndLeavesTheStoredTextAlone)
{
    guarda(1, kChaveCTe, fixture("cte_toma4_icms20.xml"));
    // A message box nobody prepared an answer for becomes a test failure.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    int vistos = 0;
    test::onModal(
        [](QWidget *w) {
            auto *janela = qobject_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *>(w);
            ASSERT_NE(janela, nullptr);
            EXPECT_EQ(janela->windowTitle(), QStringLiteral("Importação de XML CTe 3.00 e NFe 4.00"));
            EXPECT_EQ(janela->L_Documento->text(), QStringLiteral("881"));
            EXPECT_EQ(janela->L_Remetente->text(), QStringLiteral("TRANSPORTES RIO NEGRO LTDA"));
            EXPECT_EQ(janela->L_Valor->text(), QStringLiteral("100,00")); // vTPrest 100.00 as money reads
            EXPECT_EQ(janela->edt_DataEmi->text(), QStringLiteral("07/03/2026"));
            EXPECT_FALSE(janela->edt_DataEmi->isEnabled());
            // isHidden reads the widget's own state, so the result does not depend on whether its
            // parents are on screen.
            EXPECT_FALSE(janela->grpDocReferenciados->isHidden());
            EXPECT_TRUE(janela->btnPreview->isHidden());
            EXPECT_FALSE(janela->lbPreenchimento->isHidden()); // no entry date nor category yet
            EXPECT_EQ(janela->Modelo.RxMTitulos.RecordCount(), 1);
            EXPECT_EQ(janela->Modelo.RxMemoryDocRelacionados.RecordCount(), 2);
            // The global pointer refers to the window while it is open and must be null again once
            // the import returns.
            EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, janela);
            // Referenced documents not found: drawn in colour, with the panel that says why.
            EXPECT_TRUE(janela->pnlDocRefNaoEncontrado->isHidden());
            // Painting the rows is what reveals the panel, and grab forces that painting at once,
            // so the panel is checked as hidden before it and visible after.
            janela->cxGridDBTableView1->grab(); // the grid draws its rows
            EXPECT_FALSE(janela->pnlDocRefNaoEncontrado->isHidden());
            EXPECT_EQ(qobject_cast<QLabel *>(janela->pnlDocRefNaoEncontrado)->text(), QStringLiteral("Documento Referenciado não encontrado"));
            EXPECT_TRUE(janela->pnlDocRefNaoEncontradoSaida->isHidden());
            // Ends the modal loop; the import call below returns only after this.
            janela->close();
        },
        &vistos);
    entry_invoice::ImportaDocumentoXml(nullptr, 1, QStringLiteral("SC"), kChaveCTe, QStringLiteral("CTE"));
    // Without this count the test would pass even if no window opened, because the checks in the
    // handler would never run.
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
    EXPECT_EQ(guardado(1).toUtf8(), fixture("cte_toma4_icms20.xml"));
    // Opening and closing the window must not create an invoice by itself.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(), 0);
}

// Both cases must fail with an exception before a window is shown: one has a stored text of the
// wrong kind under an NF-e key, the other a key with no stored row.
TEST_F(JanelaImportacaoTest, RefusalsBeforeTheWindowShows)
{
    guarda(1, kChaveNFe, fixture("nfe_namespace_cte.xml"));
    struct Caso
    {
        const char *titulo;
        QString chave;
        QString especie;
        QString inicio;
    } casos[] = {
        {"document of another kind", kChaveNFe, QStringLiteral("NFE"), QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00)")},
        {"no stored text", QStringLiteral("00000000000000000000000000000000000000000000"), QStringLiteral("NFE"),
         QStringLiteral("XML do documento não encontrado!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        int vistos = 0;
        // Closes a window that should not have opened, so a regression is counted instead of
        // leaving the test blocked.
        test::onModal([](QWidget *w) { w->close(); }, &vistos);
        try {
            entry_invoice::ImportaDocumentoXml(nullptr, 1, QStringLiteral("SC"), c.chave, c.especie);
            ADD_FAILURE() << "imported";
        } catch (const core::Error &e) {
            // Only the start is compared, which leaves room for details after it.
            EXPECT_TRUE(e.message().startsWith(c.inicio)) << e.message().toStdString();
        }
        // Lets pending events run before the count is read, so a window handler still queued would
        // be noticed.
        QCoreApplication::processEvents();
        EXPECT_EQ(vistos, 0);
        EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
    }
    EXPECT_EQ(guardado(1).toUtf8(), fixture("nfe_namespace_cte.xml"));
}

TEST_F(JanelaImportacaoTest, NFeKeyAlreadyAnEntryInvoiceIsRefused)
{
    guarda(1, kChaveNFe, fixture("nfe_tres_itens.xml"));
    // The invoice in the way has the same key and situation 'F'; the second half of the test
    // changes only that situation to 'C'.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, CHAVE_ACESSO_NFE) "
                        "VALUES (501, 1, 4567, 'F', :K)"),
         {{QStringLiteral("K"), kChaveNFe}});
    try {
        entry_invoice::ImportaDocumentoXml(nullptr, 1, QStringLiteral("SC"), kChaveNFe, QStringLiteral("NFE"));
        ADD_FAILURE() << "imported twice";
    } catch (const core::Error &e) {
        // The whole message is compared, including the key at its end.
        EXPECT_EQ(e.message(), QStringLiteral("Já existe uma nota de entrada com esta chave de acesso! Chave de Acesso: ") + kChaveNFe);
    }
    // A cancelled invoice of the key does not stand in the way.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'C'"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    int vistos = 0;
    test::onModal(
        [](QWidget *w) {
            auto *janela = qobject_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *>(w);
            ASSERT_NE(janela, nullptr);
            // The invoice's CNPJ, 11444777000161, belongs to the supplier that SetUp registers as
            // 701.
            EXPECT_EQ(janela->Modelo.codigo_fornecedor, 701); // looked up by the issuer's CNPJ
            EXPECT_EQ(janela->Modelo.RxMTitulos.RecordCount(), 3);
            // The same group is visible for the CT-e above, which lists two related documents.
            EXPECT_TRUE(janela->grpDocReferenciados->isHidden());
            w->close();
        },
        &vistos);
    entry_invoice::ImportaDocumentoXml(nullptr, 1, QStringLiteral("SC"), kChaveNFe, QStringLiteral("NFE"));
    EXPECT_EQ(vistos, 1);
}

} // namespace
