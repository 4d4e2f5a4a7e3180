// The EPEC follow-up's window offscreen: the list with its counters, the selection buttons, and the hand-over of
// a run to the server-mode manager that is open (here a console of the test that records what it is handed):
// only the selected rows, from the first, each counted; the manager's log copied. Without such a manager the run
// is refused before anything changes. The run against the real manager is in tests/edoc_server.
#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/fiscal_services/EpecFixture.h"
#include "tests/support/WindowCheck.h"

#include <QDir>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;

namespace {

// The server-mode manager as the follow-up reaches it: the rows handed to its resolve (ID_NOTA_FISCAL from the
// current row on) and the count shown while it resolves.
class GerenciadorServidorTeste : public edoc::IConsoleEdoc
{
public:
    void exibirLog(const QString &, const QColor &) override {}
    bool exibindo() const override { return naTela; }
    edoc::LogConsoleEdoc logConsole() const override { return {QStringLiteral("Consultando NFe ...\nNFe: 101 : Autorizado o uso da NF-e\n"), Qt::red, true}; }
    bool resolverNFeLista(dataset::Query *lista, const std::function<void()> &aoPassar) override
    {
        for (; !lista->Eof(); lista->Next()) {
            aoPassar();
            recebidas << int(lista->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
            contagens << contador->text();
        }
        return true;
    }

    bool naTela = true;
    QLabel *contador = nullptr;
    QList<int> recebidas;
    QStringList contagens;
};

class ContingenciaEpecJanela : public test::AcompanhamentoEpecFixture
{
protected:
    void SetUp() override
    {
        AcompanhamentoEpecFixture::SetUp();
        nota(1, 101, QStringLiteral("P"));
        nota(2, 102, QStringLiteral("P"));
        nota(3, 103, QStringLiteral("R"));
    }
    void TearDown() override
    {
        edoc::LiberaConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &gerenciador);
        AcompanhamentoEpecFixture::TearDown();
    }

    GerenciadorServidorTeste gerenciador;
};

std::vector<int> selecao(TF_eDocContingenciaEPEC &w)
{
    std::vector<int> s;
    for (w.Q_Nota->First(); !w.Q_Nota->Eof(); w.Q_Nota->Next())
        s.push_back(int(w.Q_Nota->FieldByName(QStringLiteral("SEL")).AsInteger()));
    return s;
}

void marca(TF_eDocContingenciaEPEC &w, int linha, int valor)
{
    w.Q_Nota->SetRecNo(linha);
    w.Q_Nota->Edit();
    w.Q_Nota->FieldByName(QStringLiteral("SEL")).SetAsInteger(valor);
    w.Q_Nota->Post();
}

TEST_F(ContingenciaEpecJanela, TheSelectedRowsGoToTheServerManagerAndItsLogComesBack)
{
    edoc::DefineConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &gerenciador);
    TF_eDocContingenciaEPEC w;
    gerenciador.contador = w.lblTransmQTD;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
    EXPECT_EQ(w.B_Grava->text(), "&Transmitir");
    EXPECT_EQ(w.lblTransmQTD->text(), "0 / 3");
    EXPECT_EQ(w.lblAutorizadosQTD->text(), "0");
    EXPECT_EQ(w.lblErrosQTD->text(), "3");
    EXPECT_EQ(selecao(w), (std::vector<int>{1, 1, 1}));

    w.b_DesmarcarTodos->click();
    EXPECT_EQ(selecao(w), (std::vector<int>{0, 0, 0}));
    // A row holding another value than 1 is selected by the inversion too.
    marca(w, 1, 1);
    marca(w, 2, 7);
    w.b_InverterSelecao->click();
    EXPECT_EQ(selecao(w), (std::vector<int>{0, 1, 1}));
    w.b_SelecionarTodos->click();
    EXPECT_EQ(selecao(w), (std::vector<int>{1, 1, 1}));

    // The middle one left out: the manager gets the other two, counted as it passes them.
    marca(w, 2, 0);
    w.Q_Nota->SetRecNo(3);
    w.b_Resolver->click();
    EXPECT_EQ(gerenciador.recebidas, (QList<int>{1, 3}));
    EXPECT_EQ(gerenciador.contagens, (QStringList{QStringLiteral("1 / 3"), QStringLiteral("2 / 3")}));
    EXPECT_EQ(regeracoes(), (QStringList{QStringLiteral("F:nota 901"), QStringLiteral("F:nota 903")}));
    EXPECT_EQ(listaChaves(1), (QList<int>{1, 3}));
    EXPECT_EQ(listaChaves(2), (QList<int>{1, 3}));
    EXPECT_TRUE(w.b_Resolver->isEnabled());
    EXPECT_TRUE(w.B_Grava->isEnabled());
    EXPECT_FALSE(w.vEnviandoSefaz);
    EXPECT_EQ(w.lblTransmQTD->text(), "2 / 3");
    EXPECT_EQ(w.Q_Nota->RecordCount(), 3) << "every row listed again after the run";

    // The manager's log in place of the follow-up's, in the colour and weight of its selection, then the end.
    EXPECT_EQ(w.RichProgresso->toPlainText(),
              QString::fromUtf8("Consultando NFe ...\nNFe: 101 : Autorizado o uso da NF-e\n\nProcesso Concluído"));
    QTextCursor copiado(w.RichProgresso->document());
    copiado.setPosition(1);
    EXPECT_EQ(copiado.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(copiado.charFormat().fontWeight(), QFont::Bold);
    QTextCursor fim(w.RichProgresso->document());
    fim.movePosition(QTextCursor::End);
    EXPECT_EQ(fim.charFormat().foreground().color(), QColor(Qt::black));

    EXPECT_EQ(test::windowFaults(&w), QStringList());
    w.resize(1366, 768);
    w.grab().save(QDir::tempPath() + QStringLiteral("/h28-contingencia-epec.png"));
}

// Opened while no server-mode manager is open (the native manager's button), or while the one there is not on
// the screen: the run is refused, nothing rebuilt, marked or counted.
TEST_F(ContingenciaEpecJanela, WithoutAServerManagerOnTheScreenTheRunIsRefused)
{
    for (const bool registrado : {false, true}) {
        SCOPED_TRACE(registrado);
        gerenciador.naTela = false;
        if (registrado)
            edoc::DefineConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &gerenciador);
        TF_eDocContingenciaEPEC w;
        w.show();
        dialogos->answer(core::mrOk, mensagemSemGerenciadorServidor());
        w.b_Resolver->click();
        dialogos->answer(core::mrOk, mensagemSemGerenciadorServidor());
        w.B_Grava->click();
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_TRUE(regeracoes().isEmpty());
        EXPECT_EQ(listaChaves(1), QList<int>());
        EXPECT_EQ(listaChaves(2), QList<int>());
        EXPECT_TRUE(gerenciador.recebidas.isEmpty());
        EXPECT_EQ(w.lblTransmQTD->text(), "0 / 3");
        EXPECT_TRUE(w.b_Resolver->isEnabled());
    }
    EXPECT_TRUE(mensagemSemGerenciadorServidor().contains(u"Gerenciador e-Doc do modo servidor"));
}

} // namespace
