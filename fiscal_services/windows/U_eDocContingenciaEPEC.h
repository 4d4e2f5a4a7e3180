#pragma once

#include "forms/bases/U_DetailGrid5.h"

#include <QColor>

class QGroupBox;
class QLabel;
class QTextEdit;
class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}
namespace korva::edoc {
class IConsoleEdoc;
}

namespace korva::fiscal_services {

// "Documentos em Contingência EPEC não Autorizados": the NF-e issued in EPEC contingency that the tax
// authority has not authorised yet (and those sent while the window is open), handed once the company is
// back in normal emission to the resolve of the server-mode manager that is open (edoc::ConsoleEdocAtual),
// whose log it then copies; "Resolver" regenerates them in the database first. A manager opens it modally
// from its contingency button and releases it.
class TF_eDocContingenciaEPEC : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_eDocContingenciaEPEC(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Nota = nullptr;
    korva::dataset::DataSource *DS_Nota = nullptr;
    korva::ui::DBGrid *cxGridNFe = nullptr;
    QLabel *lblTransmQTD = nullptr;
    QLabel *lblAutorizadosQTD = nullptr;
    QLabel *lblErrosQTD = nullptr;
    QGroupBox *GroupBoxProgresso = nullptr;
    QTextEdit *RichProgresso = nullptr;
    QToolButton *b_Resolver = nullptr;
    QToolButton *b_localiza = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QToolButton *btnExportaRomaneioExcel = nullptr;
    QToolButton *SpeedButton1 = nullptr; // "&Grava": transmits too
    QToolButton *SpeedButton2 = nullptr; // "&Sair"

    bool vEnviandoSefaz = false;
    qint32 qtdEnvio = 0;

    void B_GravaClick() override;
    void b_ResolverClick();
    void b_localizaClick();
    void b_SelecionarTodosClick() { MarcaSelecao(1); }
    void b_DesmarcarTodosClick() { MarcaSelecao(0); }
    void b_InverterSelecaoClick() { MarcaSelecao(2); }
    void btnExportaRomaneioExcelClick();

protected:
    void FormShow() override;

private:
    void abreLista();
    void Q_NotaAfterOpen();
    // One row passed by the manager's resolve: the count goes up, never beyond the list's total.
    void avancaEnvio(int qtdTotal);
    // The selected rows regenerated (with `regenerar`), put in key lists 1 and 2, and handed from the first
    // to the resolve of the server-mode manager; its log copied here. Refused when no such manager is open.
    void TransmiteSelecao(bool regenerar);
    void MarcaSelecao(int modo);
    void AtivaControlesEnvio(bool ativa);
    void exibeLog(const QString &texto, const QColor &cor);
    // The manager's whole log in place of this one's, in the colour and weight of the manager's selection.
    void CopiaLogGerenciador(const korva::edoc::IConsoleEdoc &gerenciador);
};

// The refusal of a run while no server-mode manager is open to resolve it.
QString mensagemSemGerenciadorServidor();

// The emission form a manager shows when its contingency button is pressed: its description as the mode box
// shows it, its code, and the manager's company.
struct FormaEmissaoConsole
{
    QString descricao;
    int codigo = 0;
    double codigoEmpresa = 0;
};

// What a manager's contingency button does: unless the form's description, upper-cased, is "NORMAL" it
// warns and stops; otherwise the follow-up opens modally over `dono` and is released when it closes.
void abreAcompanhamentoEpec(const FormaEmissaoConsole &forma, QWidget *dono);

} // namespace korva::fiscal_services
