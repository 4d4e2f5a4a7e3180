/*
 * Drives the bank register through its real windows: the list, the modal detail window and the
 * dialogs opened from it for cheque positions, barcode types, field maps, statement histories and
 * product links. A step is scheduled first and then the button is clicked, because the click
 * blocks in the modal loop until the step closes the window. Inside the step the test works on the
 * controls or on the dataset behind them. Afterwards it queries the database directly, which tells
 * what was stored from what was merely on screen. Questions are answered in advance through
 * `dialogs`.
 */
#include "tests/payables/core/BancoFixture.h"

#include "payables/windows/DialogoPosicaoCheque.h"
#include "payables/windows/U_Banco.h"
#include "payables/windows/U_Banco_Detalhe.h"
#include "payables/windows/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/windows/U_Config_Boleto.h"
#include "payables/windows/U_Copia_Config_Boleto.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Ano.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Vencimento.h"
#include "payables/windows/U_TipoCodBar.h"
#include "forms/kit/FormKit.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace korva::payables;
using namespace korva;

namespace {

// Runs `acao` on the next modal window of class T (the cheque dialogs are created on the click, and
// their creation lets queued steps run while the detail window is still the modal one).
template<typename T>
void quandoAberta(std::function<void(T *)> acao, int *vistas = nullptr)
{
    // Counter and step live on the heap because they outlast this call. The step holds a pointer
    // to itself in order to reschedule, a cycle it breaks by clearing itself when done. It tries
    // up to 200 times, 5 ms apart, about a second in all, and then gives up, leaving `vistas`
    // untouched.
    auto tentativas = std::make_shared<int>(0);
    auto passo = std::make_shared<std::function<void()>>();
    *passo = [acao, tentativas, passo, vistas] {
        // While the detail window is still the modal one the cast gives null, and the step tries
        // again later.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Counted before the action runs, so a dialog that closes itself during the action is
            // still recorded as seen.
            if (vistas)
                ++*vistas;
            acao(w);
            *passo = nullptr;
        } else if (++*tentativas < 200)
            QTimer::singleShot(5, *passo);
        else
            *passo = nullptr;
    };
    // Runs once the event loop is reached, normally the one inside the click that follows.
    QTimer::singleShot(0, *passo);
}

// The register's list over banks 341 and 237, its detail window edited the way the list opens it.
class BancoJanelas : public test::BancoFixture
{
protected:
    void SetUp() override
    {
        BancoFixture::SetUp();
        lista.reset(TF_Banco::create());
        lista->Q_Banco->Open();
        // Belongs to the list window and is not freed here. It may be used as long as `lista`
        // exists.
        detalhe = lista->F_Banco_Detalhe;
    }
    void TearDown() override
    {
        // The windows go while the base fixture still stands, since their datasets work on what it
        // set up.
        lista.reset();
        BancoFixture::TearDown();
    }
    dataset::Query &banco() { return *lista->Q_Banco; }
    // A failed `ASSERT` leaves just this helper; the caller goes on with the current record
    // unchanged.
    void vaiPara(int codigo) { ASSERT_TRUE(banco().Locate(QStringLiteral("CODIGO_BANCO"), codigo)); }
    QVariant armazenado(const char *coluna, int codigo)
    {
        // The column is pasted into the text because a name cannot be a bound parameter; the key
        // is bound. It reads the table and not the open dataset, so unsaved edits do not show.
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :K").arg(QLatin1String(coluna)), {{QStringLiteral("K"), codigo}});
    }
    int conta(const QString &sql) { return c->scalar(sql).toInt(); }
    // The rows a look-up's statement gives on the database (the word search open), column `coluna`.
    QVariantList linhas(const PesquisaCadastro &p, int coluna)
    {
        // A copy, because the look-up's own parameters are constant here and one may have to be
        // added.
        db::Params params = p.parametros;
        // Bound only when the statement mentions it. The lone "%" matches any text, so the word
        // search filters nothing out.
        if (p.sql.contains(QLatin1String(":WordSearch")))
            params.set(QStringLiteral("WordSearch"), QStringLiteral("%"), db::ParamType::String);
        const db::ResultSet rs = c->query(p.sql, params);
        QVariantList out;
        for (int i = 0; i < rs.rowCount(); ++i)
            out << rs.value(i, coluna);
        return out;
    }
    // Turns database values into plain integers, so a list can be compared whatever numeric type
    // the query returned.
    static QList<int> inteiros(const QVariantList &valores)
    {
        QList<int> out;
        for (const QVariant &v : valores)
            out << v.toInt();
        return out;
    }
    // Cancels what the bank record holds and closes the detail window.
    void fecha()
    {
        // The cancel comes before the close. With a changed record the close would ask whether to
        // save.
        banco().Cancel();
        detalhe->close();
    }
    // Types 91 (the default) and 92 of bank 341; 91 with two field-map lines.
    void tiposDoItau()
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
                            "VALUES (91, 341, 'Boleto Itaú', 1), (92, 341, 'Concessionárias', 0)"));
        // Both lines belong to type 91, so type 92 starts with an empty map. They carry no bank
        // code, which lets the copy test count its own lines by bank.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                            "VALUES (91, 91, 1, 'Moeda', 'MOEDA', 4, 1, 0), (92, 91, 2, 'Nosso número', 'NOSSO_NUMERO', 23, 8, 0)"));
        // The keys the windows take next stay clear of the rows above.
        for (const char *sq : {"KORVA_FIN.SQ_TIPO_CODBAR", "KORVA_FIN.SQ_CONFIG_BOLETO"})
            while (c->nextSequenceValue(QString::fromLatin1(sq)) < 100) {
            }
    }
    // Opens the detail window on bank `codigo` and runs `passo` inside it.
    void altera(int codigo, const std::function<void()> &passo)
    {
        // The button edits the current record of the list, so the list has to stand on the bank
        // first.
        vaiPara(codigo);
        int vistas = 0;
        // Scheduled before the click below, which returns when the window is closed. `passo`
        // therefore has to end by closing it, through a save or one of the closing helpers.
        test::onModal([&](QWidget *) { passo(); }, &vistas);
        lista->B_AlteraClick();
        // Catches a window that never opened, in which case the checks inside `passo` would not
        // have run at all.
        EXPECT_EQ(vistas, 1);
    }
    // Closes a window whose record was changed, discarding the change.
    void fechaSemGravar(QDialog *janela)
    {
        // The answer must be waiting before the close asks. If the record was not changed no
        // question comes and the answer stays pending, which tests check with `pending()`.
        dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        janela->close();
    }

    std::unique_ptr<TF_Banco> lista;
    TF_Banco_Detalhe *detalhe = nullptr;
};

TEST_F(BancoJanelas, ANewBankShowsItsDefaultsAndIsStoredWithRemittanceAtLeastOne)
{
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_EQ(detalhe->cbLeiaute->currentText(), QStringLiteral("CNAB 240"));
            EXPECT_EQ(detalhe->edtNumeroRemessa->text(), QStringLiteral("1"));
            // A new bank has no homologation, so code, name and check box are open for typing.
            EXPECT_FALSE(detalhe->DBEdit1->ReadOnly());
            EXPECT_TRUE(detalhe->DBCheckBox1->isEnabled());
            // The code typed, then the name (leaving the code reads the stored bank's name: none here).
            banco().FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(104);
            // Called directly, so the exit logic runs even if the window does not have the real
            // focus.
            detalhe->DBEdit1Exit();
            detalhe->DBEdit2->setFocus();
            EXPECT_TRUE(banco().FieldByName(QStringLiteral("NOME")).IsNull());
            banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Caixa Econômica"));
            // Zero is below the allowed minimum; the save raises it to 1, as the stored row shows
            // further down.
            banco().FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).SetValue(0);
            clearMessages();
            detalhe->B_Grava->click();
            // The dialogs are printed with the failure, so an unexpected refusal explains itself.
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        },
        &vistas);
    lista->B_NovoClick();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(armazenado("NOME", 104).toString(), QStringLiteral("Caixa Econômica"));
    EXPECT_EQ(armazenado("NUMERO_INICIAL_REMESSA_PAGFOR", 104).toInt(), 1);
    EXPECT_EQ(armazenado("LEIAUTE_PAGFOR", 104).toString(), QStringLiteral("CNAB 240"));
    // This and the number of year digits were not typed; they come from the defaults of a new
    // bank, while the due-date line stays empty.
    EXPECT_EQ(armazenado("DESCRICAO_VENCIMENTO", 104).toString(), QStringLiteral("BOM PARA "));
    EXPECT_EQ(armazenado("ANO_QUANTIDADE_CASAS", 104).toInt(), 4);
    EXPECT_TRUE(armazenado("LINHA_VENCIMENTO", 104).isNull());
}

// Changing 237's code to 341 would overwrite the other bank through the update by the old code.
TEST_F(BancoJanelas, TheCodeOfAnotherBankIsRefusedAndNothingIsWritten)
{
    altera(237, [&] {
        // Code 341 is the other bank of the fixture, so the save has to notice it before writing.
        banco().FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(341);
        clearMessages();
        detalhe->B_Grava->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Já existe um Banco cadastrado com o código 341.")});
        EXPECT_TRUE(detalhe->isVisible());
        // The refusal leaves the window open with the changed code. It must be closed here, or the
        // click in `altera` would not return.
        fechaSemGravar(detalhe);
    });
    // Both banks are looked at: the one being edited and the one whose code was typed.
    EXPECT_EQ(armazenado("NOME", 237).toString(), QStringLiteral("Bradesco"));
    EXPECT_EQ(armazenado("NOME", 341).toString(), QStringLiteral("Banco Itaú"));
}

TEST_F(BancoJanelas, ClosingWithoutSavingKeepsTheStoredBank)
{
    altera(341, [&] {
        banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Outro nome"));
        banco().FieldByName(QStringLiteral("LEIAUTE_PAGFOR")).SetValue(QStringLiteral("CNAB 400"));
        clearMessages();
        fechaSemGravar(detalhe);
        // Zero pending answers means the question was really asked; a close without it would leave
        // the answer waiting.
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(armazenado("NOME", 341).toString(), QStringLiteral("Banco Itaú"));
    EXPECT_TRUE(armazenado("LEIAUTE_PAGFOR", 341).isNull());
    // The list's own record went back as well, not just the table.
    EXPECT_EQ(banco().FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Banco Itaú"));
}

// 341 and 237 have homologated accounts, 237's being one whose correspondent account belongs to bank 1
// (so bank 1 is locked too); 33's account has none.
TEST_F(BancoJanelas, BanksWithHomologationsOpenWithTheirIdentityLocked)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil'), (33, 'Santander')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (10, 341), (20, 237), (30, 1), (40, 33)"));
    // Account 200 of bank 237 names account 300 as its correspondent, and account 300 sits in
    // agency 30 of bank 1. That link is how the lock reaches bank 1.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, SEQ_CONTA_CORRESPONDENTE) "
                        "VALUES (100, 10, NULL), (200, 20, 300), (300, 30, NULL), (400, 40, NULL)"));
    // Accounts 100 and 200 are homologated. Account 300 has no row of its own, and account 400 of
    // bank 33 stays outside altogether.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 100), (1, 200)"));
    // The list was opened during set-up, before banks 1 and 33 existed, so it has to be read
    // again.
    lista->Q_Banco->Close();
    lista->Q_Banco->Open();
    const struct
    {
        int banco;
        bool travado;
    } casos[] = {{341, true}, {237, true}, {1, true}, {33, false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.banco);
        altera(k.banco, [&] {
            EXPECT_EQ(detalhe->DBEdit1->ReadOnly(), k.travado);
            EXPECT_EQ(detalhe->DBEdit2->ReadOnly(), k.travado);
            EXPECT_EQ(detalhe->DBCheckBox1->isEnabled(), !k.travado);
            // The lock covers the identity only; this field stays editable for a locked bank too.
            EXPECT_FALSE(detalhe->DBEdit3->ReadOnly());
            // Ends each pass without a save, so one bank's window does not affect the next.
            fecha();
        });
    }
}

TEST_F(BancoJanelas, LeavingTheCodeReadsTheStoredBankAndTheIspbTakesDigitsOnly)
{
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            const struct
            {
                int codigo;
                const char *nome;
                const char *pagina;
            } casos[] = {{341, "Banco Itaú", "www.itau.com.br"}, {237, "Bradesco", ""}, {999, "", ""}};
            for (const auto &k : casos) {
                // Text is put in the name first, so the check below proves that leaving the code
                // replaced it. For 999, which is not stored, the name is emptied.
                banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("digitado"));
                banco().FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(k.codigo);
                detalhe->DBEdit1Exit();
                EXPECT_EQ(banco().FieldByName(QStringLiteral("NOME")).AsString(), QString::fromUtf8(k.nome)) << k.codigo;
                EXPECT_EQ(banco().FieldByName(QStringLiteral("HOME_PAGE")).AsString(), QString::fromUtf8(k.pagina)) << k.codigo;
            }
            detalhe->edtCodigoIspb->setFocus();
            QTest::keyClicks(detalhe->edtCodigoIspb, QStringLiteral("60a70b1c872345"));
            // The letters are dropped and the digits 60701872345 are cut at eight, leaving
            // 60701872.
            EXPECT_EQ(detalhe->edtCodigoIspb->text(), QStringLiteral("60701872"));
            detalhe->edtRemessa->setFocus();
            QTest::keyClicks(detalhe->edtRemessa, QStringLiteral("RemessaItau"));
            // Typed with capitals, the text ends up in lower case.
            EXPECT_EQ(detalhe->edtRemessa->text(), QStringLiteral("remessaitau"));
            banco().Cancel();
            detalhe->close();
        },
        &vistas);
    lista->B_NovoClick();
    EXPECT_EQ(vistas, 1);
    // Still the two banks of the fixture: the new record was cancelled, though stored codes had
    // been typed into it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.BANCO")), 2);
}

// Each part of the cheque opens its dialog; the line and column typed are in the record after "Sair".
TEST_F(BancoJanelas, EachChequePartStoresItsLineAndColumn)
{
    altera(341, [&] {
        // One entry per cheque part: its button, the dialog's title and the two fields the dialog
        // writes.
        const struct
        {
            QToolButton *botao;
            const char *titulo;
            const char *linha;
            const char *coluna;
        } partes[] = {{detalhe->B_Valor, "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR"},
                      {detalhe->B_Extenso1, "Detalhes do Extenso 1...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1"},
                      {detalhe->B_Extenso2, "Detalhes do Extenso 2...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2"},
                      {detalhe->B_Nominal, "Detalhes do Nominal...", "LINHA_NOMINAL", "COLUNA_NOMINAL"},
                      {detalhe->B_Data, "Detalhes da Cidade e Data...", "LINHA_DATA", "COLUNA_DATA"},
                      {detalhe->B_Ano, "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO"},
                      {detalhe->B_Vencimento, "Detalhes Vencimento", "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO"}};
        // Numbers the parts from 1 to 7. Line n and column 10 * n differ for each part, so a value
        // stored in another part's field is noticed.
        int n = 0;
        for (const auto &p : partes) {
            SCOPED_TRACE(p.titulo);
            ++n;
            int vistas = 0;
            // Scheduled before the click. Waiting for the type matters because the detail window
            // is itself modal and would be taken for the dialog.
            quandoAberta<DialogoPosicaoCheque>(
                [&](DialogoPosicaoCheque *dialogo) {
                    EXPECT_EQ(dialogo->windowTitle(), QString::fromUtf8(p.titulo));
                    dialogo->SpinEditLinha->setFocus();
                    // Selects the old value so that typing replaces it instead of adding digits to
                    // it.
                    dialogo->SpinEditLinha->selectAll();
                    QTest::keyClicks(dialogo->SpinEditLinha, QString::number(n));
                    forms::takeFocusAway(dialogo); // the focus leaves the line (the window may not be active yet)
                    dialogo->SpinEditColuna->setFocus();
                    dialogo->SpinEditColuna->selectAll();
                    QTest::keyClicks(dialogo->SpinEditColuna, QString::number(10 * n)); // still being typed when "Sair" is clicked
                    dialogo->B_Sair->click();
                },
                &vistas);
            p.botao->click();
            EXPECT_EQ(vistas, 1);
            // Checked on the record right after the dialog closes; the database is written once,
            // by the save at the end.
            EXPECT_EQ(banco().FieldByName(QString::fromLatin1(p.linha)).AsInteger(), n);
            EXPECT_EQ(banco().FieldByName(QString::fromLatin1(p.coluna)).AsInteger(), 10 * n);
        }
        // The year's digits come from the two-row list, shown on the record's value.
        banco().FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).SetValue(4);
        // The year's button was already used in the loop for line and column. This time the same
        // window is taken by its own type, to reach its list of digits.
        quandoAberta<TF_Detalhe_Banco_Cheque_Ano>([&](TF_Detalhe_Banco_Cheque_Ano *ano) {
            EXPECT_EQ(ano->cbQtdCaracteres->count(), 2);
            EXPECT_EQ(ano->cbQtdCaracteres->currentText(), QStringLiteral("4 - AAAA"));
            ano->cbQtdCaracteres->setCurrentIndex(1);
            // Called by hand after the index is set, so the choice is carried to the record before
            // "Sair".
            ano->cbQtdCaracteresChange();
            ano->B_Sair->click();
        });
        detalhe->B_Ano->click();
        EXPECT_EQ(banco().FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).AsInteger(), 2);
        detalhe->B_Grava->click();
    });
    EXPECT_EQ(armazenado("LINHA_VALOR", 341).toInt(), 1);
    // The due date is the seventh part, so its column is 10 * 7 = 70.
    EXPECT_EQ(armazenado("COLUNA_VENCIMENTO", 341).toInt(), 70);
    EXPECT_EQ(armazenado("ANO_QUANTIDADE_CASAS", 341).toInt(), 2);
}

TEST_F(BancoJanelas, ANewTypeIsStoredAndASecondDefaultIsRefused)
{
    tiposDoItau();
    altera(341, [&] {
        // Confirms that the types inserted above were read when the window opened, before a third
        // is added.
        ASSERT_EQ(detalhe->Q_TipoCodBar->RecordCount(), 2);
        TF_TipoCodBar *tipo = detalhe->F_TipoCodBar;
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                dataset::Query &t = *detalhe->Q_TipoCodBar;
                EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 341);
                t.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("Tributos"));
                // Marks the new type as default while type 91 already is, which is what the save
                // must refuse.
                tipo->cbPadrao->click();
                clearMessages();
                tipo->B_Grava->click();
                EXPECT_EQ(messages(), QStringList{QStringLiteral("info:Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.")});
                EXPECT_TRUE(tipo->isVisible());
                // The second click takes the mark off again, and the same record can then be
                // saved.
                tipo->cbPadrao->click();
                tipo->B_Grava->click();
            },
            &vistas);
        detalhe->btnAdicionaTipo->click();
        EXPECT_EQ(vistas, 1);
        // The bank's edit is cancelled here, yet the new type is found in the table below: it was
        // stored by its own window.
        fecha();
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 341 AND DESCRICAO = 'Tributos' AND CODIGO_BARRA_PADRAO = 0")), 1);
    // Type 91 is still the single default of the bank.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 341 AND CODIGO_BARRA_PADRAO = 1")), 1);
}

// A line through the type window: a protected column refused on save, then one chosen in the column
// look-up (whose statement lists the catalogue's columns without the protected ones).
TEST_F(BancoJanelas, AFieldMapLineChecksItsColumnAndTakesTheLookedUpOne)
{
    tiposDoItau();
    // Declared outside the steps, because the look-up fills it deep inside them and it is checked
    // after the windows are gone.
    QVariantList oferecidos;
    altera(341, [&] {
        ASSERT_TRUE(detalhe->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 92));
        TF_TipoCodBar *tipo = detalhe->F_TipoCodBar;
        TF_Config_Boleto *linha = tipo->F_Config_Boleto;
        // Takes the place of the search window: it gets the statement the window would show and
        // returns the value the user would choose.
        linha->abrePesquisa = [&](const PesquisaCadastro &p) {
            EXPECT_EQ(p.resultado, 1);
            EXPECT_FALSE(p.palavra);
            oferecidos = linhas(p, 0);
            return QVariant(QStringLiteral("NOSSO_NUMERO"));
        };
        // Two steps, one inside the other: the outer runs in the type window and the inner in the
        // line window opened from it. Each is scheduled before the click that opens its window.
        test::onModal([&](QWidget *) {
            test::onModal([&](QWidget *) {
                dataset::Query &l = *tipo->Q_Config_Boleto;
                // Type 92 has no lines yet, so the first one gets order 1.
                EXPECT_EQ(l.FieldByName(QStringLiteral("ORDEM")).AsInteger(), 1);
                EXPECT_EQ(l.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), 92);
                // VALOR is one of the protected columns, so this line has to be refused.
                l.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("VALOR"));
                l.FieldByName(QStringLiteral("POSICAO")).SetValue(20);
                l.FieldByName(QStringLiteral("TAMANHO")).SetValue(25);
                clearMessages();
                linha->B_Grava->click();
                // The column's own exit (when it has the focus) and the check before the post say the same.
                EXPECT_FALSE(messages().isEmpty());
                for (const QString &m : messages())
                    EXPECT_EQ(m, QStringLiteral("error:Nome de Campo Inválido!"));
                // The refused line is still being inserted, so position and length survive and
                // just the column has to be chosen again.
                EXPECT_EQ(l.State(), dataset::dsInsert);
                linha->B_PesquisaCampo->click();
                EXPECT_EQ(l.FieldByName(QStringLiteral("NOME_CAMPO")).AsString(), QStringLiteral("NOSSO_NUMERO"));
                // The look-up also fills the description, which had not been typed.
                EXPECT_EQ(l.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("NOSSO_NUMERO"));
                linha->B_Grava->click();
            });
            tipo->btnAdiciona->click();
            EXPECT_EQ(tipo->Q_Config_Boleto->RecordCount(), 1);
            // Opening the type put its record in edit. Cancelling it lets the type window close
            // without a question; the line is already saved.
            detalhe->Q_TipoCodBar->Cancel();
            tipo->close();
        });
        detalhe->btnModificaTipo->click();
        fecha();
    });
    EXPECT_TRUE(oferecidos.contains(QStringLiteral("NOSSO_NUMERO")));
    EXPECT_TRUE(oferecidos.contains(QStringLiteral("MOEDA")));
    for (const char *protegida : {"VALOR", "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "ID_TIPO_CODBAR"})
        EXPECT_FALSE(oferecidos.contains(QString::fromLatin1(protegida))) << protegida;
    // The kind was never set by the test, so the 0 is the default of a new line. Position and
    // length are those typed before the refusal.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 92 AND NOME_CAMPO = 'NOSSO_NUMERO' "
                                   "AND ORDEM = 1 AND POSICAO = 20 AND TAMANHO = 25 AND TIPO = 0")),
              1);
}

// The field map of a type stands grouped by its kind, the kind's own column hidden.
TEST_F(BancoJanelas, TheFieldMapIsGroupedByKind)
{
    tiposDoItau();
    // A line of kind 1 beside the two of kind 0, so the grid has two groups to form.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (93, 91, 3, 'Campo livre', 'CAMPO_LIVRE', 20, 25, 1)"));
    QStringList linhas;
    altera(341, [&] {
        ASSERT_TRUE(detalhe->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 91));
        TF_TipoCodBar *tipo = detalhe->F_TipoCodBar;
        test::onModal([&](QWidget *) {
            ui::DBGrid *g = tipo->grdConfigBoleto;
            EXPECT_TRUE(g->isColumnHidden(0));
            // The grid mixes group headings and records. A heading has no record, so `RecordOfRow`
            // is negative and its text is in column 0; for a record the field name is read from
            // column 2.
            for (int row = 0; row < g->model()->rowCount(); ++row)
                linhas << g->model()->index(row, g->RecordOfRow(row) < 0 ? 0 : 2).data().toString();
            detalhe->Q_TipoCodBar->Cancel();
            tipo->close();
        });
        detalhe->btnModificaTipo->click();
        fecha();
    });
    // Two headings and three records. The heading's text shows how the kinds are named: 0 as
    // "Código Barra" and 1 as "Linha Digitável".
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Tipo: Código Barra"), QStringLiteral("MOEDA"), QStringLiteral("NOSSO_NUMERO"),
                                   QStringLiteral("Tipo: Linha Digitável"), QStringLiteral("CAMPO_LIVRE")}));
}

// Deleting a type with lines asks first: No leaves everything; Yes removes the lines and, after the
// standard question, the type.
TEST_F(BancoJanelas, DeletingATypeWithLinesAsksBeforeRemovingThem)
{
    tiposDoItau();
    const QString linhasDe91 = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 91");
    const QString tipo91 = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 91");
    const QString pergunta = QStringLiteral("Existem registros de campos para esse tipo de CodBar.\nDeseja excluir eles para poder continuar?");
    altera(341, [&] {
        ASSERT_TRUE(detalhe->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 91));
        clearMessages();
        dialogs->answer(core::mrNo, pergunta);
        detalhe->btnExcluiTipo->click();
        // The first question was asked and answered No. The second never came up, since nothing
        // was left to confirm.
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(conta(linhasDe91), 2);
        EXPECT_EQ(conta(tipo91), 1);
        // Queued in the order the questions appear: first the lines, then the type itself.
        dialogs->answer(core::mrYes, pergunta).answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        detalhe->btnExcluiTipo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(detalhe->Q_TipoCodBar->RecordCount(), 1);
        // Deleting a type neither saves nor ends the edit of the bank around it.
        EXPECT_EQ(banco().State(), dataset::dsEdit);
        fecha();
    });
    // Counted after the bank's edit was cancelled, so both deletions are shown not to depend on
    // saving the bank.
    EXPECT_EQ(conta(linhasDe91), 0);
    EXPECT_EQ(conta(tipo91), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 92")), 0);
}

TEST_F(BancoJanelas, CopyingATypeFromTheTabFillsTheOriginAndComesBackToTheSameRow)
{
    tiposDoItau();
    altera(341, [&] {
        ASSERT_TRUE(detalhe->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 91));
        // Replaces showing the copy window, so the step gets it already filled with its origin and
        // confirms it directly.
        detalhe->mostraCopia = [&](TF_Copia_Config_Boleto &copia) {
            EXPECT_EQ(copia.lblBancoOrigem->text(), QStringLiteral("341 - Banco Itaú"));
            EXPECT_EQ(copia.lblTipoCodBar->text(), QStringLiteral("91 - Boleto Itaú"));
            copia.edtBancoDestino->setText(QStringLiteral("237"));
            copia.B_OKClick();
        };
        clearMessages();
        detalhe->btnCopiaTipo->click();
        EXPECT_TRUE(messages().isEmpty());
        // Copying reloads or moves nothing the user can notice: the type that was selected is
        // still the current one.
        EXPECT_EQ(detalhe->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), 91);
        fecha();
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND DESCRICAO = 'Boleto Itaú'")), 1);
    // Type 91's own lines have no bank code, so the two found under 237 are the copies.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = 237")), 2);
}

TEST_F(BancoJanelas, WithoutTypesDeleteAndCopyOnlyWarn)
{
    // Bank 237 has no types in this fixture, so both buttons find nothing to act on and neither
    // asks a question.
    altera(237, [&] {
        clearMessages();
        detalhe->btnExcluiTipo->click();
        detalhe->btnCopiaTipo->click();
        EXPECT_EQ(messages(), (QStringList{QStringLiteral("warning:Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"),
                                           QStringLiteral("warning:Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!")}));
        fecha();
    });
}

// Histories 11 (a credit) and 12 (a debit).
class ExtratoBancario : public BancoJanelas
{
protected:
    void SetUp() override
    {
        BancoJanelas::SetUp();
        // The letter of the movement kind decides the side of a history. Histories carry no letter
        // themselves and get it through the kind they point to.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (1, 'Depósito', 'C'), (2, 'Tarifa', 'D')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) "
                            "VALUES (11, 'Depósito em conta', 1), (12, 'Tarifa bancária', 2)"));
    }
    int linhasExtrato() { return conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO")); }
};

TEST_F(ExtratoBancario, ARowIsStoredWithItsCheckedHistories)
{
    altera(341, [&] {
        TF_Banco_Detalhe_Extrato_Bancario *extrato = detalhe->F_Banco_Detalhe_Extrato_Bancario;
        QVariantList creditos;
        // Stands in for the search window: it runs the statement to see which histories are
        // offered and then chooses 11.
        extrato->abrePesquisa = [&](const PesquisaCadastro &p) {
            creditos = linhas(p, 1);
            return QVariant(11);
        };
        test::onModal([&](QWidget *) {
            dataset::Query &h = *detalhe->Q_HistConcBanco;
            EXPECT_EQ(h.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 341);
            extrato->edtDescricao->setFocus();
            QTest::keyClicks(extrato->edtDescricao, QStringLiteral("Tarifa pacote"));
            // Typed in mixed case, the description is turned to capitals as it is entered.
            EXPECT_EQ(extrato->edtDescricao->text(), QStringLiteral("TARIFA PACOTE"));
            // A debit history as the credit one.
            h.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).SetValue(12);
            // History 12 exists but points to a debit kind, so leaving the credit field refuses
            // it. `recusa` runs the step and gives back the message shown.
            EXPECT_EQ(recusa([&] { extrato->edtHistCreditoExit(); }), QStringLiteral("info:Histórico Bancário não é do tipo 'Crédito'."));
            h.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).SetValue(99);
            // No history 99 is registered, which has a message apart from that of the wrong side.
            EXPECT_EQ(recusa([&] { extrato->edtHistCreditoExit(); }), QStringLiteral("info:Histórico Bancário Inexistente."));
            extrato->btnPesquisaCredito->click();
            // Choosing in the look-up brings the description along, just as leaving the field with
            // a valid code does for the debit below.
            EXPECT_EQ(h.FieldByName(QStringLiteral("DESC_HIST_CRE")).AsString(), QStringLiteral("Depósito em conta"));
            h.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB")).SetValue(12);
            extrato->edtHistDebitoExit();
            EXPECT_EQ(h.FieldByName(QStringLiteral("DESC_HIST_DEB")).AsString(), QStringLiteral("Tarifa bancária"));
            extrato->B_Grava->click();
        });
        detalhe->btnAdicionaExtrato->click();
        // Only 11 is offered for the credit side; the debit history 12 does not appear.
        EXPECT_EQ(inteiros(creditos), QList<int>{11});
        EXPECT_EQ(detalhe->Q_HistConcBanco->RecordCount(), 1);
        fecha();
    });
    const db::ResultSet rs = c->query(QStringLiteral("SELECT HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, "
                                                     "ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO, CODIGO_BANCO FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("TARIFA PACOTE"));
    EXPECT_EQ(rs.value(0, 1).toInt(), 11);
    EXPECT_EQ(rs.value(0, 2).toInt(), 12);
    // This flag at 1 and the search form at 0 were not set by the test; they come from the
    // defaults of a new row.
    EXPECT_EQ(rs.value(0, 3).toInt(), 1);
    EXPECT_EQ(rs.value(0, 4).toInt(), 0);
    EXPECT_EQ(rs.value(0, 5).toInt(), 341);
}

TEST_F(ExtratoBancario, ARowWithoutDescriptionIsRefusedAndClosingDiscardsIt)
{
    altera(341, [&] {
        TF_Banco_Detalhe_Extrato_Bancario *extrato = detalhe->F_Banco_Detalhe_Extrato_Bancario;
        test::onModal([&](QWidget *) {
            // A valid history is filled in, so the missing description is the one thing left to
            // refuse.
            detalhe->Q_HistConcBanco->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).SetValue(11);
            clearMessages();
            extrato->B_Grava->click();
            EXPECT_EQ(messages(), QStringList{QStringLiteral("info:Campo descrição precisa ser preenchido.")});
            EXPECT_TRUE(extrato->isVisible());
            fechaSemGravar(extrato);
        });
        detalhe->btnAdicionaExtrato->click();
        // The abandoned row is gone from the detail window's list as well, not just absent from
        // the table.
        EXPECT_TRUE(detalhe->Q_HistConcBanco->IsEmpty());
        fecha();
    });
    EXPECT_EQ(linhasExtrato(), 0);
}

// Products 5 (already linked to 341) and 6; a link stays when the bank is closed without saving.
TEST_F(BancoJanelas, AProductLinkIsStoredAtOnceAndRemovedAfterTheQuestion)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (5, 'Capital de giro'), (6, 'Conta garantida')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO) VALUES (900, 5, 341)"));
    const QString links = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 341");
    QVariantList oferecidos;
    // Set on the detail window before it is opened, because the button that uses it is clicked
    // inside.
    detalhe->abrePesquisa = [&](const PesquisaCadastro &p) {
        EXPECT_TRUE(p.multiColunas);
        oferecidos = linhas(p, 0);
        return QVariant(6);
    };
    altera(341, [&] {
        detalhe->btnAdicionaProduto->click();
        // The row shows up without a save of the bank, and the line below finds the new link as
        // the current one.
        EXPECT_EQ(detalhe->Q_ProdutoFinanceiro->RecordCount(), 2);
        EXPECT_EQ(detalhe->Q_ProdutoFinanceiro->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Conta garantida"));
        // Changes the bank on purpose, so closing asks the question and discards the name while
        // the link stays.
        banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Não gravado"));
        fechaSemGravar(detalhe);
    });
    // Product 5 is already linked to the bank, so the look-up offers 6 alone.
    EXPECT_EQ(inteiros(oferecidos), QList<int>{6});
    EXPECT_EQ(conta(links), 2);
    EXPECT_EQ(armazenado("NOME", 341).toString(), QStringLiteral("Banco Itaú"));
    altera(341, [&] {
        ASSERT_TRUE(detalhe->Q_ProdutoFinanceiro->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 5));
        clearMessages();
        dialogs->answer(core::mrNo, QStringLiteral("Deseja excluir o registro ?"));
        detalhe->btnExcluiProduto->click();
        // Answering No leaves both links; the same click with Yes then removes the selected one.
        EXPECT_EQ(conta(links), 2);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir o registro ?"));
        detalhe->btnExcluiProduto->click();
        EXPECT_EQ(dialogs->pending(), 0);
        fecha();
    });
    // Read without a filter: the single link left is the one added in the first half of the test.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ID_PRODUTO_FINANCEIRO FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO")).toInt(), 6);
}

// The payment-modality window opens the register this way.
TEST_F(BancoJanelas, TheRegisterOpensModallyOverItsOwnerAndIsReleased)
{
    QDialog dono;
    int vistas = 0;
    // Starts at -1, so a step that never ran cannot be taken for an empty list.
    int linhasNaLista = -1;
    test::onModal(
        [&](QWidget *w) {
            auto *registro = qobject_cast<TF_Banco *>(w);
            ASSERT_NE(registro, nullptr);
            EXPECT_EQ(registro->windowTitle(), QStringLiteral("Banco"));
            EXPECT_EQ(registro->parentWidget(), &dono);
            linhasNaLista = registro->Q_Banco->RecordCount();
            registro->B_Sair->click();
        },
        &vistas);
    // Returns when the register is closed, so the values gathered by the step are complete from
    // here on.
    TF_Banco::abre(&dono);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(linhasNaLista, 2);
    // The global pointer is empty again after the window closes, so nothing is left pointing at a
    // released register.
    EXPECT_EQ(F_Banco, nullptr);
}

TEST_F(BancoJanelas, ClosingTheTypeAndLineWindowsWithoutSavingStoresNothing)
{
    tiposDoItau();
    const QString tiposDe341 = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 341");
    const QString linhasDe91 = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 91");
    altera(341, [&] {
        TF_TipoCodBar *tipo = detalhe->F_TipoCodBar;
        test::onModal([&](QWidget *) {
            detalhe->Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("Rascunho"));
            clearMessages();
            fechaSemGravar(tipo);
            EXPECT_EQ(dialogs->pending(), 0);
        });
        detalhe->btnAdicionaTipo->click();
        // The abandoned type left no row behind, so the two original ones remain in the grid.
        EXPECT_EQ(detalhe->Q_TipoCodBar->RecordCount(), 2);
        ASSERT_TRUE(detalhe->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 91));
        test::onModal([&](QWidget *) {
            test::onModal([&](QWidget *) {
                tipo->Q_Config_Boleto->FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("CARTEIRA"));
                clearMessages();
                // Discards the line in the inner window, while the type window underneath stays
                // open and still holds its own edit.
                fechaSemGravar(tipo->F_Config_Boleto);
                EXPECT_EQ(dialogs->pending(), 0);
            });
            tipo->btnAdiciona->click();
            // Back to the two lines of type 91; the abandoned third does not linger in the
            // dataset.
            EXPECT_EQ(tipo->Q_Config_Boleto->RecordCount(), 2);
            // The type itself is in edit since it was opened, so it is cancelled before its window
            // closes.
            detalhe->Q_TipoCodBar->Cancel();
            tipo->close();
        });
        detalhe->btnModificaTipo->click();
        fecha();
    });
    EXPECT_EQ(conta(tiposDe341), 2);
    EXPECT_EQ(conta(linhasDe91), 2);
}

TEST_F(BancoJanelas, TheGridMenuActsOnlyThroughAnEnabledButton)
{
    altera(237, [&] {
        // The menu action is found by name: the button's name with "mi" in front.
        QAction *exclui = detalhe->grdTipoCodBar->findChild<QAction *>(QStringLiteral("mibtnExcluiTipo"));
        ASSERT_NE(exclui, nullptr);
        EXPECT_EQ(exclui->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
        clearMessages();
        // With the button disabled the action has to do nothing, not even warn. Bank 237 has no
        // types, so the warning further down is the visible sign that the click went through.
        detalhe->btnExcluiTipo->setEnabled(false);
        exclui->trigger();
        EXPECT_TRUE(messages().isEmpty());
        detalhe->btnExcluiTipo->setEnabled(true);
        exclui->trigger();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!")});
        fecha();
    });
}

// The settings other parts of the system keep on the bank are read with it and never written back.
TEST_F(BancoJanelas, TheColumnsTheRegisterOnlyReadsSurviveItsSave)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LOCAL_PAGAMENTO = 'Pagável em qualquer banco', NUMERO_BOLETO = 77 WHERE CODIGO_BANCO = 341"));
    // The list was loaded during set-up, so it has to be reopened to hold the values just written.
    lista->Q_Banco->Close();
    lista->Q_Banco->Open();
    altera(341, [&] {
        EXPECT_EQ(banco().FieldByName(QStringLiteral("LOCAL_PAGAMENTO")).AsString(), QStringLiteral("Pagável em qualquer banco"));
        // Changed in the record on purpose: if the save wrote this column, the stored text would
        // differ afterwards.
        banco().FieldByName(QStringLiteral("LOCAL_PAGAMENTO")).SetValue(QStringLiteral("mudado em memória"));
        banco().FieldByName(QStringLiteral("NUMERO_BOLETO")).SetValue(1);
        // A column the register does save. Its new value proves below that the save took place, so
        // the unchanged columns were left out and not merely never reached.
        banco().FieldByName(QStringLiteral("TAXA")).SetValue(2.5);
        detalhe->B_Grava->click();
    });
    EXPECT_DOUBLE_EQ(armazenado("TAXA", 341).toDouble(), 2.5);
    EXPECT_EQ(armazenado("LOCAL_PAGAMENTO", 341).toString(), QStringLiteral("Pagável em qualquer banco"));
    EXPECT_EQ(armazenado("NUMERO_BOLETO", 341).toInt(), 77);
}

} // namespace
