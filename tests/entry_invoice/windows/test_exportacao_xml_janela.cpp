/*
 * Runs the XML export window of incoming invoices against a test database and a temporary base
 * folder, and checks what it lists, ticks, writes and refuses. The fixture inserts companies,
 * invoices and stored XML first and opens the window last, so a test starts with a loaded list of
 * invoices 11 and 12. Tests that change rows in the database call AtualizaDados again before they
 * look at the window. Ticks live in the window's dataset, which the helpers read and edit, while
 * the files written are judged by walking the base folder. Dialogs are answered from a script
 * queued before the export button's handler is called.
 */
#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// A 25-digit prefix plus n padded with zeros to 19 digits gives the 44 digits of an access key.
// For n = 11 the last part is seventeen zeros and then 11, so keys differ between invoices only at
// the end.
QString exportacaoChave(int n)
{
    return QStringLiteral("4126031144477700016155001") + QStringLiteral("%1").arg(n, 19, 10, QLatin1Char('0'));
}

// The stored XML of invoice n: not ASCII, with CR LF line ends and a trailing blank, so that any re-encoding
// or normalisation shows.
QByteArray exportacaoXml(int n)
{
    // The bytes above ASCII are written as hex escapes, so they do not depend on the encoding of
    // this source. A hex escape swallows any hex digit that follows it; here the next characters
    // are 'o' or another backslash, which end it.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<nfeProc versao=\"4.00\"><xNome>A\xc3\xa7ougue S\xc3\xa3o Jo\xc3\xa3o</xNome><n>")
           + QByteArray::number(n) + "</n></nfeProc>\r\n ";
}

// Companies 1 (base folder in a temporary folder, CNPJ with punctuation) and 2 (no base folder); invoices
// with their stored XML:
//   11 company 1, entered 10/03/2026, open        12 company 1, entered 02/04/2026, closed
//   13 company 1, entered 15/03/2026, no XML      14 company 2, entered 11/03/2026
//   15 company 1, origin 'X'                       16 company 1, tied to a customer return
class ExportacaoXmlJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    // The order matters: the rows must be in place before AtualizaDados at the end loads the list.
    // The date range 01/03/2026 to 30/04/2026 covers the entry dates of all six invoices, so an
    // invoice missing from the list is missing for another reason than its date.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // usable base folder.
        ASSERT_TRUE(base.isValid());
        for (int e : {1, 2}) {
            exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (:E, :N, :C, 'SC')"),
                 db::Params{}
                     .set(QStringLiteral("E"), e)
                     .set(QStringLiteral("N"), e == 1 ? QStringLiteral("FRIGORIFICO UM") : QStringLiteral("FRIGORIFICO DOIS"))
                     .set(QStringLiteral("C"), e == 1 ? QStringLiteral("11.222.333/0001-81") : QStringLiteral("22333444000190")));
            // The window offers only companies permitted to the connected user. The first test
            // deletes one of these rows to make a company disappear.
            exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"),
                 db::Params{}.set(QStringLiteral("U"), conn().user()).set(QStringLiteral("E"), e));
        }
        // Only company 1 gets a row here, which is why choosing any wider selection leaves the
        // window without a base folder.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, CAMINHO_BASE) VALUES (1, :B)"),
             db::Params{}.set(QStringLiteral("B"), base.path()));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRAS', 1)"));
        const struct
        {
            int n, empresa;
            const char *origem, *situacao;
            QDate entrada;
            bool xml;
        } notas[] = {{11, 1, "M", "A", QDate(2026, 3, 10), true}, {12, 1, "D", "F", QDate(2026, 4, 2), true},
                     {13, 1, "M", "A", QDate(2026, 3, 15), false}, {14, 2, "M", "A", QDate(2026, 3, 11), true},
                     {15, 1, "X", "A", QDate(2026, 3, 12), true}, {16, 1, "M", "A", QDate(2026, 3, 13), true}};
        for (const auto &n : notas) {
            // :S fills both the sequence and the invoice number, and :D both the entry and the
            // issue date. The month folder expected for invoice 12, 2026-04, therefore agrees with
            // either date, and differs from the 2026-03 of invoice 11.
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ORIGEM, SITUACAO, "
                                "SEQUENCIAL_CATEGORIA_ENTRADA, CHAVE_ACESSO_NFE, DATA_ENTRADA, DATA_EMISSAO, VALOR_TOTAL) "
                                "VALUES (:S, :E, :S, '1', :O, :SIT, 1, :K, :D, :D, 100)"),
                 db::Params{}
                     .set(QStringLiteral("S"), n.n)
                     .set(QStringLiteral("E"), n.empresa)
                     .set(QStringLiteral("O"), QString::fromLatin1(n.origem))
                     .set(QStringLiteral("SIT"), QString::fromLatin1(n.situacao))
                     .set(QStringLiteral("K"), exportacaoChave(n.n))
                     .set(QStringLiteral("D"), n.entrada.startOfDay()));
            if (n.xml)
                guardaXml(n.n, exportacaoChave(n.n), exportacaoXml(n.n));
        }
        exec(QStringLiteral("INSERT INTO KORVA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 16)"));
        janela = std::make_unique<TF_Nota_Entrada_ExportarXml>();
        janela->CodigoEmpresa = 1;
        janela->DataInicialEd->setText(QStringLiteral("01/03/2026"));
        janela->DataFinalEd->setText(QStringLiteral("30/04/2026"));
        janela->AtualizaDados();
    }
    // Destroys the window when the base fixture asks for it. Left to the destructor of the
    // fixture, it would outlive TearDown, which runs earlier.
    void liberaConsultas() override { janela.reset(); }

    // The XML passes through a QString, so it must be valid UTF-8 for the same bytes to come back
    // on export. The row id equals the invoice number, which a later test uses to find the row.
    // The company is 1 even for invoice 14 of company 2; that invoice is still expected in the
    // list, so the match rests on the key.
    void guardaXml(int id, const QString &chave, const QByteArray &xml)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, TIPO_DOCUMENTO, ARQUIVO_XML) "
                            "VALUES (:I, 1, :K, 'NFE', :X)"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("K"), chave).set(QStringLiteral("X"), QString::fromUtf8(xml)));
    }
    // Returns the invoices in dataset order, so comparing with a fixed list also checks the
    // sorting. Rows are read by index, with no cursor movement requested here.
    QList<int> listadas()
    {
        QList<int> r;
        auto &q = *janela->Q_Nota_Entrada;
        for (int i = 0; i < q.RecordCount(); ++i)
            r << q.valueAt(i, q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))).toInt();
        return r;
    }
    // Sets the mark through the dataset and leaves the cursor on that invoice; valor 0 unticks.
    // The ASSERT leaves only this helper, so after a failed Locate the calling test is marked as
    // failed but carries on.
    void tica(int seq, int valor = 1)
    {
        auto &q = *janela->Q_Nota_Entrada;
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
        q.Edit();
        q.FieldByName(QStringLiteral("MARCA_EXPORTAR")).SetValue(valor);
        q.Post();
    }
    // Compares the mark as text with "1", so a null, empty or 0 mark counts as not ticked.
    QList<int> ticadas()
    {
        QList<int> r;
        auto &q = *janela->Q_Nota_Entrada;
        for (int i = 0; i < q.RecordCount(); ++i)
            if (q.valueAt(i, q.FieldByName(QStringLiteral("MARCA_EXPORTAR"))).toString() == QLatin1String("1"))
                r << q.valueAt(i, q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))).toInt();
        return r;
    }
    // Every file below the base folder, relative to it.
    QStringList gravados()
    {
        QStringList r;
        // Only files are returned, so a folder created without a file in it goes unnoticed. The
        // iterator promises no order, hence the sort before the list is compared.
        QDirIterator it(base.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QDir(base.path()).relativeFilePath(it.next());
        r.sort();
        return r;
    }
    // Builds the expected path relative to the base folder, with the CNPJ of company 1 reduced to
    // its digits. Invoice 12 with "2026-04" gives 11222333000181/2026-04/NF, then the 44-digit
    // key, then .xml.
    QString arquivoDe(int n, const char *mes) { return QStringLiteral("11222333000181/%1/NF%2.xml").arg(QLatin1String(mes), exportacaoChave(n)); }

    // Removed from disk when the fixture is destroyed. Members go in reverse order of declaration,
    // so the folder outlasts the window pointer below.
    QTemporaryDir base;
    std::unique_ptr<TF_Nota_Entrada_ExportarXml> janela;
};

TEST_F(ExportacaoXmlJanelaTest, ListsOnlyTheCompanysInvoicesWithStoredXmlOfAnAcceptedOriginAndNoReturn)
{
    // Of the six invoices, 13 drops out for lack of XML, 14 for its company, 15 for its origin and
    // 16 for the customer return.
    EXPECT_EQ(listadas(), (QList<int>{11, 12}));
    EXPECT_EQ(janela->Combo_Empresa->currentText(), QStringLiteral("(01) FRIGORIFICO UM"));
    EXPECT_EQ(janela->lbCaminho->text(), base.path());
    // "<Todas>" lists every company the user may see, and has no base folder.
    janela->Combo_Empresa->setCurrentIndex(janela->Combo_Empresa->findData(0.0));
    // Changing the index in code opens and closes no popup, so the handler that reloads the list
    // is called by hand.
    janela->Combo_EmpresaCloseUp();
    // The order follows the entry date, not the number: 10/03, 11/03 and 02/04 give 11, 14, 12.
    EXPECT_EQ(listadas(), (QList<int>{11, 14, 12}));
    EXPECT_EQ(janela->lbCaminho->text(), QString());
    // A company the user may not see: the first of the list.
    exec(QStringLiteral("DELETE FROM KORVA.PERMISSAO_EMPRESA_USUARIO WHERE CODIGO_EMPRESA = 1"));
    // The reload rebuilds the company box as well. With company 1 no longer permitted, the
    // selection moves to company 2 instead of staying on "<Todas>", and only invoice 14 remains.
    janela->AtualizaDados();
    EXPECT_EQ(janela->Combo_Empresa->currentText(), QStringLiteral("(02) FRIGORIFICO DOIS"));
    EXPECT_EQ(listadas(), QList<int>{14});
}

TEST_F(ExportacaoXmlJanelaTest, TickToolsKeepTheCurrentRow)
{
    auto &q = *janela->Q_Nota_Entrada;
    // Puts the cursor on row 2, so a tool that walked the rows and left the cursor on the first
    // one would show in RecNo, which counts from 1.
    q.Last();
    janela->defineSelecao(1);
    EXPECT_EQ(ticadas(), (QList<int>{11, 12}));
    EXPECT_EQ(janela->contaSelecionados(), 2);
    EXPECT_EQ(q.RecNo(), 2);
    // Leaves only 12 ticked, so the inversion must clear one row and set the other. With equal
    // ticks it would look the same as defineSelecao.
    tica(11, 0);
    janela->inverteSelecao();
    EXPECT_EQ(ticadas(), QList<int>{11});
    janela->defineSelecao(0);
    EXPECT_EQ(janela->contaSelecionados(), 0);
    // Ticking wrote nothing.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SITUACAO = 'A'")).toInt(), 5);
}

TEST_F(ExportacaoXmlJanelaTest, WritesTheStoredBytesUnderCnpjAndMonthAndSkipsAFileThatExists)
{
    // Invoice 12's file is already there: it stays as it is.
    QDir().mkpath(base.filePath(QStringLiteral("11222333000181/2026-04")));
    {
        // The braces close the file, and so flush it, before the export looks at it.
        QFile f(base.filePath(arquivoDe(12, "2026-04")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    janela->defineSelecao(1);
    // The handler turns any text it is given into a test failure. The answers are queued in the
    // order the dialogs are expected: the question, then the success message. pending() at 0
    // proves that both were used.
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrYes, QStringLiteral("Deseja exportar o arquivo XML das Notas selecionadas?"));
    d.answer(core::IDOK, QStringLiteral("Arquivos exportados com sucesso no caminho \"%1\"!").arg(base.path()));
    janela->B_GravaClick();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(gravados(), (QStringList{arquivoDe(11, "2026-03"), arquivoDe(12, "2026-04")}));
    EXPECT_EQ(test::readFile(base.filePath(arquivoDe(11, "2026-03"))), exportacaoXml(11));
    // The old content survives, yet the success message is the same and the tick of invoice 12 is
    // cleared too: a skipped file counts as done.
    EXPECT_EQ(test::readFile(base.filePath(arquivoDe(12, "2026-04"))), QByteArray("antigo"));
    EXPECT_TRUE(ticadas().isEmpty());
}

TEST_F(ExportacaoXmlJanelaTest, OnlyTickedRowsAreWrittenAndTheRefusalsLeaveTheTicks)
{
    // Cases that must write nothing. A resposta of 0 means a message and no question, so mensagem
    // must then be set; otherwise the question is expected and mensagem is not read.
    const struct
    {
        const char *caso;
        bool todas;
        bool ticar;
        int resposta; // 0: no question expected
        const char *mensagem;
    } casos[] = {
        {"nothing ticked", false, false, 0, "Não há notas fiscais selecionadas."},
        {"no base folder", true, true, 0, "É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais."},
        {"answered no", false, true, core::mrNo, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The box holds the company codes as doubles, with 0 for "<Todas>". That choice lists
        // invoice 11 as well, so the second case can tick it and still fail for want of a base
        // folder.
        janela->Combo_Empresa->setCurrentIndex(janela->Combo_Empresa->findData(c.todas ? 0.0 : 1.0));
        janela->Combo_EmpresaCloseUp();
        if (c.ticar)
            tica(11);
        // Taken after the ticking, so the comparison below shows that the refusal changed no tick:
        // none in the first case, invoice 11 in the other two.
        const QList<int> antes = ticadas();
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        if (c.resposta)
            d.answer(c.resposta, QStringLiteral("Deseja exportar o arquivo XML das Notas selecionadas?"));
        else
            d.answer(core::IDOK, QString::fromUtf8(c.mensagem));
        janela->B_GravaClick();
        EXPECT_EQ(d.pending(), 0);
        // Only the refusals are information messages; the question answered with "no" is not
        // checked for its caption.
        if (!c.resposta) {
            EXPECT_EQ(d.shown().at(0).caption, QStringLiteral("Informação"));
        }
        EXPECT_EQ(ticadas(), antes);
        EXPECT_TRUE(gravados().isEmpty());
    }
    // One ticked row of two: only its file.
    janela->Combo_Empresa->setCurrentIndex(janela->Combo_Empresa->findData(1.0));
    // The last case left invoice 11 ticked. Reloading the list drops that tick, without which the
    // export below would write two files.
    janela->Combo_EmpresaCloseUp();
    tica(12);
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrYes);
    d.answer(core::IDOK);
    janela->B_GravaClick();
    EXPECT_EQ(gravados(), QStringList{arquivoDe(12, "2026-04")});
}

TEST_F(ExportacaoXmlJanelaTest, AKeyOrCnpjThatWouldLeaveTheBaseFolderIsRefused)
{
    // The second key has 44 characters, as many as a real one, so a check of the length alone
    // would let it through. A null chave leaves the key of invoice 12 intact, so that only the
    // CNPJ is at fault.
    const struct
    {
        const char *caso;
        const char *chave;
        const char *cgc;
    } casos[] = {{"key climbing out", "../../../../fora", "11222333000181"},
                 {"key with a folder", "4126031144477700016155001000004567100/../..x", "11222333000181"},
                 {"CNPJ climbing out", nullptr, "../../fora"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.chave) {
            // The stored XML of invoice 12 is found under a key that is not a key.
            exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_ENTRADA = 12"),
                 db::Params{}.set(QStringLiteral("K"), QString::fromUtf8(c.chave)));
            // The key changes in both tables because the list pairs invoice and XML by it. With
            // only one changed, invoice 12 would leave the list and never reach the export.
            exec(QStringLiteral("UPDATE KORVA_FIS.MDE_XMLNFE SET CHAVE_ACESSO = :K WHERE ID_MDE_XMLNFE = 12"),
                 db::Params{}.set(QStringLiteral("K"), QString::fromUtf8(c.chave)));
        }
        // Runs in every pass, so the CNPJ is always the one of the current case. Without
        // punctuation it leads to the same folder, 11222333000181, that arquivoDe expects.
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = :C WHERE CODIGO_EMPRESA = 1"), db::Params{}.set(QStringLiteral("C"), QString::fromUtf8(c.cgc)));
        janela->AtualizaDados();
        janela->defineSelecao(1);
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        // Only the question gets an answer, since the exception comes before any success message.
        d.answer(core::mrYes);
        const QString fora = QDir(base.path()).absoluteFilePath(QStringLiteral("../fora"));
        EXPECT_THROW(janela->B_GravaClick(), core::Error);
        EXPECT_FALSE(QFileInfo::exists(fora));
        // Where the folder would land if the CNPJ "../../fora" were joined to the base path as it
        // stands.
        EXPECT_FALSE(QFileInfo::exists(QDir(base.path()).absoluteFilePath(QStringLiteral("../../fora"))));
        if (c.chave) {
            // Invoice 11 came first: written and unticked; 12 keeps its tick.
            EXPECT_EQ(gravados(), QStringList{arquivoDe(11, "2026-03")});
            EXPECT_EQ(ticadas(), QList<int>{12});
        } else {
            // The company's CNPJ is refused on the first ticked row.
            EXPECT_TRUE(gravados().isEmpty());
            EXPECT_EQ(ticadas(), (QList<int>{11, 12}));
        }
        // removeRecursively deletes the base folder itself too, so it is created again for the
        // next pass. The file of invoice 11 must go, because the CNPJ case expects an empty
        // folder.
        QDir(base.path()).removeRecursively();
        QDir().mkpath(base.path());
        // The proper key returns to both tables, so that the CNPJ case again finds invoices 11 and
        // 12 in the list.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_ENTRADA = 12"),
             db::Params{}.set(QStringLiteral("K"), exportacaoChave(12)));
        exec(QStringLiteral("UPDATE KORVA_FIS.MDE_XMLNFE SET CHAVE_ACESSO = :K WHERE ID_MDE_XMLNFE = 12"), db::Params{}.set(QStringLiteral("K"), exportacaoChave(12)));
    }
}

// What the clerk reads in each column: invoice 11 issued by the plant (its fiscal-document record, model 55 of the
// invoice, authorised, no issue mode stored: the normal one, created by COMPRAS), invoice 12 a customer's return
// (no supplier: the customer is the sender; the model of its category) with its payable title.
TEST_F(ExportacaoXmlJanelaTest, ColumnsShowTheModelTheSituationsNameTheModeTheCreationAndTheSender)
{
    // Two models, so the source of the value shows: the category gets 902 ('01') and invoice 11
    // gets 901 ('55') of its own. Invoice 11 must then show 55, its own model before that of the
    // category, and invoice 12 falls back to 01.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (901, '55', 'NF-e'), (902, '01', 'Nota Fiscal')"));
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = 902"));
    // The time carries 31 seconds, while the creation column is expected to stop at the minute:
    // COMPRAS 10/03/2026 14:05.
    exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, EMITENTE, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (71, 'A', 0, 'COMPRAS', :D)"),
         db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime(14, 5, 31))));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (102, 'EMBALAGENS PANTANAL', '07891234000115')"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 71, ID_MODELO_DOCUMENTO_EFD = 901, CODIGO_FORNECEDOR = 102 WHERE SEQUENCIAL_NOTA_ENTRADA = 11"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (500, 'ACOUGUE SAO JOAO')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR_TITULO) VALUES (81, 12, 1160)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 500, SEQUENCIAL_TITULO_PAGAR = 81 WHERE SEQUENCIAL_NOTA_ENTRADA = 12"));
    janela->AtualizaDados();
    auto &q = *janela->Q_Nota_Entrada;
    ASSERT_EQ(listadas(), (QList<int>{11, 12}));
    const QAbstractItemModel *m = janela->view_NotasEntrada->model();
    QStringList titulos;
    // Hidden columns are left out, so the comparison covers the captions and the order the user
    // sees.
    for (int c = 0; c < m->columnCount(); ++c)
        if (!janela->view_NotasEntrada->isColumnHidden(c))
            titulos << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Exportar"), QStringLiteral("Emp."), QStringLiteral("Mod."), QStringLiteral("Esp."), QStringLiteral("Série"),
                                    QStringLiteral("Documento"), QStringLiteral("Situação"), QStringLiteral("Modo"), QStringLiteral("Categoria"),
                                    QStringLiteral("Remetente"), QStringLiteral("Razão Social"), QStringLiteral("Emissão"), QStringLiteral("Entrada"),
                                    QStringLiteral("Valor Total"), QStringLiteral("Chave de Acesso"), QStringLiteral("Criação"), QStringLiteral("Importada"),
                                    QStringLiteral("MDe")}));
    // Finds the column by its caption, so the cases do not depend on column positions. An unknown
    // caption is reported as a failure and yields a null string, which would otherwise pass for
    // one of the cells expected to be empty.
    const auto celula = [&](int linha, const char *titulo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(titulo))
                return m->index(linha, c).data(Qt::DisplayRole).toString();
        ADD_FAILURE() << titulo;
        return QString();
    };
    // Row 0 is invoice 11 and row 1 invoice 12. Invoice 11 is stored with 'A' and shows AUTORIZADA
    // because of its fiscal document. Invoice 12 has no such document, so it shows its own state,
    // FECHADA, and leaves the mode and the creation blank.
    const struct
    {
        int linha;
        const char *titulo, *texto;
    } casos[] = {{0, "Mod.", "55"},          {0, "Situação", "AUTORIZADA"},      {0, "Modo", "NORMAL"},
                 {0, "Criação", "COMPRAS 10/03/2026 14:05"}, {0, "Remetente", "102"}, {0, "Razão Social", "EMBALAGENS PANTANAL"},
                 {1, "Mod.", "01"},          {1, "Situação", "FECHADA"},         {1, "Modo", ""},
                 {1, "Criação", ""},          {1, "Remetente", "500"},            {1, "Razão Social", "ACOUGUE SAO JOAO"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.linha) + " " + c.titulo);
        EXPECT_EQ(celula(c.linha, c.titulo), QString::fromUtf8(c.texto));
    }
    // The title's value is at hand, in the list's picture.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 12));
    // VALOR_TITULO comes from the payable title, 1160, not from the invoice total of 100. It has
    // no visible column of its own, so it is read from the dataset.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(), 1160.0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_TITULO")).DisplayText(), QStringLiteral("1.160,00"));
}

// The tick is a check box: ticking it (what a click or the space bar does) ticks the row at once, and only the tick
// and "MDe" take anything; the company's label shows no "&" (it is the key of Alt+M to the company box).
TEST_F(ExportacaoXmlJanelaTest, TheTickIsACheckBoxAndTheCompanysLabelGoesToItsBox)
{
    const QAbstractItemModel *m = janela->view_NotasEntrada->model();
    auto *modelo = janela->view_NotasEntrada->model();
    // Row 1 is invoice 12 and column 0 holds the tick.
    const QModelIndex tick = m->index(1, 0);
    EXPECT_TRUE(m->flags(tick) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m->data(tick, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(modelo->setData(tick, int(Qt::Checked), Qt::CheckStateRole));
    // Read from the dataset with no Post in between, which proves that the click has already
    // reached the row.
    EXPECT_EQ(ticadas(), QList<int>{12});
    EXPECT_EQ(janela->contaSelecionados(), 1);
    EXPECT_EQ(m->data(tick, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    int editaveis = 0;
    // Starts after the tick column and takes in hidden columns as well, so a hidden editable one
    // would also raise the count above 1.
    for (int c = 1; c < m->columnCount(); ++c)
        if (m->flags(m->index(0, c)) & Qt::ItemIsEditable) {
            ++editaveis;
            EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("MDe"));
        }
    EXPECT_EQ(editaveis, 1);
    QLabel *rotulo = nullptr;
    // text() returns the label with its "&", so the search uses the raw caption. QLabel treats "&"
    // as a shortcut mark only when it has a buddy; without one the character would be drawn.
    for (QLabel *l : janela->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("E&mpresa"))
            rotulo = l;
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->buddy(), janela->Combo_Empresa);
}

TEST_F(ExportacaoXmlJanelaTest, RowsTakeTheirLegendsColourAndTheLatestEvent)
{
    // The two legends get different colours, green for closed and blue for open, so that swapped
    // colours would fail the test.
    QPalette p = janela->lbLegendaFechadas->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 0));
    janela->lbLegendaFechadas->setPalette(p);
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    janela->lbLegendaAbertas->setPalette(p);
    // Two events for the key of invoice 11. The one with the higher id, "CO", must win and appear
    // as its description; invoice 12 has none and must stay empty.
    for (const auto &[id, evento] : std::initializer_list<std::pair<int, const char *>>{{1, "2"}, {2, "CO"}})
        exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (:I, :K, :E)"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("K"), exportacaoChave(11)).set(QStringLiteral("E"), QString::fromLatin1(evento)));
    janela->AtualizaDados();
    auto &q = *janela->Q_Nota_Entrada;
    EXPECT_EQ(q.valueAt(0, q.FieldByName(QStringLiteral("ULTIMO_EVENTO"))).toString(), QStringLiteral("Confirmação da Operação"));
    EXPECT_TRUE(q.valueAt(1, q.FieldByName(QStringLiteral("ULTIMO_EVENTO"))).toString().isEmpty());
    // Clears the current cell, so the colours asked for below cannot depend on one.
    janela->view_NotasEntrada->setCurrentIndex({});
    ui::CellStyle aberta, fechada;
    // Calls the colour handler directly, without painting: row 0 is the open invoice 11, row 1 the
    // closed invoice 12.
    janela->view_NotasEntrada->OnCellColor(0, 1, nullptr, aberta);
    janela->view_NotasEntrada->OnCellColor(1, 1, nullptr, fechada);
    EXPECT_EQ(aberta.foreground, QColor(0, 0, 255));
    EXPECT_EQ(fechada.foreground, QColor(0, 128, 0));
}

} // namespace
