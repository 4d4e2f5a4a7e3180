/*
 * Checks the window that lists the recorded events of one access key, and the dialog that offers
 * the events to send. Events are inserted straight into the history table, then the window is told
 * to read a key, and its dataset, memo and grid are compared with what was inserted. The window
 * shows the rows of its last read, so a row added afterwards appears only once the key is read
 * again. The dialog is checked without any database rows.
 */
#include "entry_invoice/windows/U_HistoricoManifesto.h"
#include "entry_invoice/windows/U_Notas_Destinadas_Mde.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

const QString HistoricoChave = QStringLiteral("41260311444777000161550010000045671000045674");

class HistoricoManifestoJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    // Leaves JUSTIFICATIVA out of the insert, so the column stays null; the check that typed text
    // never reaches the table depends on that. The reply defaults to an empty text, not to null.
    void evento(int id, const QString &chave, const char *codigo, const QDateTime &quando, const char *retorno = "")
    {
        exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, USUARIO, "
                            "WEBSERVICE_RETORNO) VALUES (:I, :K, :D, :E, 'COMPRAS', :R)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("K"), chave)
                 .set(QStringLiteral("D"), quando)
                 .set(QStringLiteral("E"), QString::fromLatin1(codigo))
                 .set(QStringLiteral("R"), QString::fromUtf8(retorno)));
    }
    // Gives each row as "code=description", for example "2=Ciência da Operação", and "Z=" when
    // there is no description. Rows are read by index and the current record is left alone: a test
    // that calls Next() afterwards counts on still being at the first row.
    QStringList descricoes(TF_HistoricoManifesto &j)
    {
        QStringList r;
        auto &q = *j.Q_Historico;
        for (int i = 0; i < q.RecordCount(); ++i)
            r << q.valueAt(i, q.FieldByName(QStringLiteral("EVENTO"))).toString() + QLatin1Char('=')
                     + q.valueAt(i, q.FieldByName(QStringLiteral("DESCRICAO_EVENTO"))).toString();
        return r;
    }
};

TEST_F(HistoricoManifestoJanelaTest, EventsOfTheKeyNewestFirstWithTheirDescriptions)
{
    const QDate d(2026, 3, 10);
    evento(1, HistoricoChave, "2", QDateTime(d, QTime(8, 0)));
    evento(2, HistoricoChave, "CO", QDateTime(d, QTime(9, 0)));
    evento(3, HistoricoChave, "1", QDateTime(d, QTime(10, 0)), "135 - Evento registrado");
    evento(4, HistoricoChave, "Z", QDateTime(d, QTime(11, 0)));
    // This event belongs to another key and is the latest of all, so it would head the list if the
    // read did not filter by key.
    evento(5, QStringLiteral("42260322333444000172570010000008811000008810"), "X", QDateTime(d, QTime(12, 0)));
    TF_HistoricoManifesto janela;
    EXPECT_TRUE(janela.B_Grava->isHidden()); // hidden unless the caller shows it
    EXPECT_EQ(janela.B_Grava->toolTip(), QStringLiteral("Envia Ciencia da Operação para verificar situação da nota"));
    EXPECT_EQ(janela.lbRetorno->text(), QStringLiteral("   Retorno Web Service"));
    janela.AbreHistorico(HistoricoChave);
    EXPECT_EQ(descricoes(janela), (QStringList{QStringLiteral("Z="), QStringLiteral("1=Confirmação da Operação"), QStringLiteral("CO=Confirmação da Operação"),
                                               QStringLiteral("2=Ciência da Operação")}));
    // The newest event, "Z", was stored with an empty reply. One step down is event 3, whose reply
    // the memo must now follow.
    janela.Q_Historico->Next();
    EXPECT_EQ(janela.memoRetorno->toPlainText(), QStringLiteral("135 - Evento registrado"));

    // A key without events: an empty list.
    janela.AbreHistorico(QStringLiteral("00000000000000000000000000000000000000000000"));
    EXPECT_EQ(janela.Q_Historico->RecordCount(), 0);
}

TEST_F(HistoricoManifestoJanelaTest, SincronizarReadsTheSameKeyAgain)
{
    evento(1, HistoricoChave, "2", QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    TF_HistoricoManifesto janela;
    janela.AbreHistorico(HistoricoChave);
    ASSERT_EQ(janela.Q_Historico->RecordCount(), 1);
    // What is typed stays in the cache.
    janela.Q_Historico->Edit();
    janela.Q_Historico->FieldByName(QStringLiteral("JUSTIFICATIVA")).SetValue(QStringLiteral("digitado"));
    janela.Q_Historico->Post();
    // Inserted behind the window's back: it can appear only if the button's handler queries the
    // table again with the key kept from AbreHistorico.
    evento(2, HistoricoChave, "1", QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    janela.B_GravaClick();
    EXPECT_EQ(janela.chave, HistoricoChave);
    EXPECT_EQ(descricoes(janela), (QStringList{QStringLiteral("1=Confirmação da Operação"), QStringLiteral("2=Ciência da Operação")}));
    // Post() succeeded on the dataset, yet the column is still null in the table, so the history
    // stays read-only as far as the database is concerned.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT JUSTIFICATIVA FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE ID_HISTORICO_MANIFESTO = 1")).isNull());
    // With no key set: an empty list.
    TF_HistoricoManifesto vazia;
    vazia.B_GravaClick();
    EXPECT_EQ(vazia.Q_Historico->RecordCount(), 0);
    EXPECT_TRUE(vazia.chave.isEmpty());
}

// One row per case: each event recorded alone for its key, with its description in the history (the codes the
// table gives, of both forms; any other, "CX" included, has none).
TEST_F(HistoricoManifestoJanelaTest, EachEventCodeWithItsDescription)
{
    const struct
    {
        // Lower-case "co" has no description although "CO" has one: the codes are matched with
        // regard to case.
        const char *codigo, *descricao;
    } casos[] = {{"1", "Confirmação da Operação"}, {"CO", "Confirmação da Operação"}, {"2", "Ciência da Operação"},
                 {"CC", "Ciência da Operação"},     {"3", "Desconhecimento"},         {"DO", "Desconhecimento"},
                 {"4", "Operação não Realizada"},   {"OR", "Operação não Realizada"}, {"X", "Desacordo"},
                 {"CX", ""},                        {"Z", ""},                         {"co", ""}};
    TF_HistoricoManifesto janela;
    int id = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        // The same window and key serve all the cases, so the previous event must go first or the
        // list would hold two rows.
        exec(QStringLiteral("DELETE FROM KORVA_NFE.HISTORICO_MANIFESTO"));
        evento(++id, HistoricoChave, c.codigo, QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
        janela.AbreHistorico(HistoricoChave);
        EXPECT_EQ(descricoes(janela), QStringList{QString::fromLatin1(c.codigo) + QLatin1Char('=') + QString::fromUtf8(c.descricao)});
    }
}

// The events of a key by the date they were recorded, newest first, whatever their ids (an event recorded on another
// station, or one typed in later, has an id out of the dates' order); two at the same moment by id.
TEST_F(HistoricoManifestoJanelaTest, EventsByTheirDateNotByTheirId)
{
    const QDate d(2026, 3, 10);
    evento(7, HistoricoChave, "2", QDateTime(d, QTime(8, 0)));
    evento(3, HistoricoChave, "1", QDateTime(d, QTime(9, 30)));
    // Midnight of the next day has the lowest time of day but a later date than 9:30, so only an
    // order by the full date and time passes. Events 5 and 4 share that moment and the higher id
    // comes first, which gives 5, 4, 3, 7.
    evento(5, HistoricoChave, "4", QDateTime(d.addDays(1), QTime(0, 0)));
    evento(4, HistoricoChave, "X", QDateTime(d.addDays(1), QTime(0, 0)));
    TF_HistoricoManifesto janela;
    janela.AbreHistorico(HistoricoChave);
    auto &q = *janela.Q_Historico;
    QList<int> ids;
    for (int i = 0; i < q.RecordCount(); ++i)
        ids << q.valueAt(i, q.FieldByName(QStringLiteral("ID_HISTORICO_MANIFESTO"))).toInt();
    EXPECT_EQ(ids, (QList<int>{5, 4, 3, 7}));
}

// At the window's width the key, the event's name and its time show whole, side by side, and the reply's memo takes
// at most 512 typed characters (a longer reply stored is shown whole).
TEST_F(HistoricoManifestoJanelaTest, KeyEventAndTimeShowWholeAndTheReplyTakes512Characters)
{
    evento(1, HistoricoChave, "1", QDateTime(QDate(2026, 12, 28), QTime(23, 58, 59)), "135");
    TF_HistoricoManifesto janela;
    janela.AbreHistorico(HistoricoChave);
    janela.show();
    // Column widths and positions are measured below, so the pending show and layout events have
    // to be handled first.
    QApplication::processEvents();
    EXPECT_EQ(janela.width(), 760);
    ui::DBGrid *g = janela.view_Historico;
    const QFontMetrics letras(g->font());
    int direita = 0;
    for (int c = 0; c < 3; ++c) {
        const QString texto = g->model()->index(0, c).data(Qt::DisplayRole).toString();
        SCOPED_TRACE(texto.toStdString());
        ASSERT_FALSE(texto.isEmpty());
        // Six pixels are added to the text's width as room for the cell's margins.
        EXPECT_LE(letras.horizontalAdvance(texto) + 6, g->columnWidth(c));
        // After the loop this holds the right edge of the third column; being within the viewport
        // means that no sideways scrolling is needed to see all three.
        direita = g->columnViewportPosition(c) + g->columnWidth(c);
    }
    EXPECT_LE(direita, g->viewport()->width());
    janela.Q_Historico->Edit();
    janela.memoRetorno->setFocus();
    janela.memoRetorno->moveCursor(QTextCursor::End);
    janela.memoRetorno->insertPlainText(QString(600, QLatin1Char('a')));
    // The stored "135" counts towards the limit: 3 characters are there already, so 509 of the 600
    // typed ones fit.
    EXPECT_EQ(janela.memoRetorno->toPlainText().size(), 512);
    EXPECT_TRUE(janela.memoRetorno->toPlainText().startsWith(QStringLiteral("135a")));
    // Written directly to the table, past the memo's limit. Reading the key again must replace the
    // unposted typing with all 700 characters, so the limit must not cut text that is loaded.
    exec(QStringLiteral("UPDATE KORVA_NFE.HISTORICO_MANIFESTO SET WEBSERVICE_RETORNO = :R"), db::Params{}.set(QStringLiteral("R"), QString(700, QLatin1Char('b'))));
    janela.AbreHistorico(HistoricoChave);
    EXPECT_EQ(janela.memoRetorno->toPlainText().size(), 700);
}

TEST(ManifestacaoDialogo, OffersTheSixEventsAndStartsWithTheDefaultTimeZone)
{
    TF_Notas_Destinadas_Mde dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Manifestação do Destinatário"));
    ASSERT_EQ(dialogo.ComboBox1->count(), 6);
    const char *eventos[] = {"Conhecimento da Operação", "Confirmação da Operação", "Desconhecimento da Operação", "Operação não realizada",
                             "Desacordo", "Cancelamento Desacordo"};
    // The position of each text is checked as well as its wording, so reordering the list fails
    // here. The wording is the dialog's own: "Desconhecimento da Operação" here is plain
    // "Desconhecimento" in the history.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialogo.ComboBox1->itemText(i), QString::fromUtf8(eventos[i]));
    EXPECT_EQ(dialogo.edFuso->text(), QStringLiteral("-03:00"));
}

} // namespace
