// The EPEC follow-up's window offscreen: the list with its counters, the selection buttons, and a
// "Resolver" run against the document-manager stand-in that leaves two invoices authorised and one with
// its refusal in the progress log.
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
using korva::standins::DesfechoGerenciador;

namespace {

using ContingenciaEpecJanela = test::AcompanhamentoEpecFixture;

std::vector<int> selecao(TF_eDocContingenciaEPEC &w)
{
    std::vector<int> s;
    for (w.Q_Nota->First(); !w.Q_Nota->Eof(); w.Q_Nota->Next())
        s.push_back(int(w.Q_Nota->FieldByName(QStringLiteral("SEL")).AsInteger()));
    return s;
}

TEST_F(ContingenciaEpecJanela, ResolvingFromTheWindowUpdatesTheListAndItsCounters)
{
    nota(1, 101, QStringLiteral("P"));
    nota(2, 102, QStringLiteral("P"));
    nota(3, 103, QStringLiteral("R"));
    registraNoServidor({101, 102, 103});
    servidor.programaChave(chave(103), DesfechoGerenciador::rejeita(QStringLiteral("531"),
                                                                    QStringLiteral("Rejeicao: Total da BC ICMS difere do somatorio dos itens")));
    TF_eDocContingenciaEPEC w(1, 1);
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
    w.Q_Nota->First();
    w.Q_Nota->Edit();
    w.Q_Nota->FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
    w.Q_Nota->Post();
    w.Q_Nota->Next();
    w.Q_Nota->Edit();
    w.Q_Nota->FieldByName(QStringLiteral("SEL")).SetAsInteger(7);
    w.Q_Nota->Post();
    w.b_InverterSelecao->click();
    EXPECT_EQ(selecao(w), (std::vector<int>{0, 1, 1}));
    w.b_SelecionarTodos->click();
    EXPECT_EQ(selecao(w), (std::vector<int>{1, 1, 1}));

    w.b_Resolver->click();
    EXPECT_TRUE(w.b_Resolver->isEnabled());
    EXPECT_FALSE(w.vEnviandoSefaz);
    EXPECT_EQ(w.lblTransmQTD->text(), "3 / 3");
    EXPECT_EQ(w.lblAutorizadosQTD->text(), "2");
    EXPECT_EQ(w.lblErrosQTD->text(), "1");
    const QString progresso = w.RichProgresso->toPlainText();
    EXPECT_TRUE(progresso.startsWith(u"Aguarde o processamento em vermelho"));
    EXPECT_TRUE(progresso.contains(u"NFe: 101 : Autorizado o uso da NF-e"));
    EXPECT_TRUE(progresso.contains(u"NFe: 103 : Código 531  Rejeicao: Total da BC ICMS difere do somatorio dos itens"));
    EXPECT_TRUE(progresso.endsWith(u"Processo Concluído"));
    EXPECT_EQ(regeracoes().size(), 3);
    EXPECT_EQ(campo("SITUACAO", 1).toString(), "A");
    EXPECT_EQ(campo("SITUACAO", 3).toString(), "P");

    EXPECT_EQ(test::windowFaults(&w), QStringList());
    w.resize(1366, 768);
    w.grab().save(QDir::tempPath() + QStringLiteral("/h20-contingencia-epec.png"));
}

} // namespace
