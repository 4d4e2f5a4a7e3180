#pragma once

#include "fiscal_services/core/ModeloDocumento.h"
#include "forms/reports/U_Print_Form5.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::dataset {
class ParamList;
}

namespace korva::fiscal_services {

// A document model chosen by its code, with a parameter panel built for it at run time, previewed or
// printed: a report template as a report, a word-processor template as one filled document per record of
// its top-level queries (opened through the desktop to preview, printed as PDF through the office suite).
// The managers drive it without showing it (ImprimeDocumentoSemTela, VisualizaDocumentoSemTela).
class TF_ImprimeDocumento : public korva::forms::TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_ImprimeDocumento(QWidget *parent = nullptr);
    ~TF_ImprimeDocumento() override;

    QLabel *Label1 = nullptr;
    QLineEdit *edtDocumento = nullptr;
    QToolButton *btnDocumento = nullptr;
    QLabel *lblDocumento = nullptr;
    QGroupBox *gbParametros = nullptr;

    QString NovoDocumento;
    QString AntigoDocumento;
    // The private folder where the word-processor documents are written, removed with the window.
    QString DiretorioTemp;

    void btnDocumentoClick();
    void edtDocumentoExit();
    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override;

    // Prints (or previews) model ID with the values of Params, by name, without showing the window: a
    // text to an edit, a date (or its number of days) to a date edit, lines separated by CR LF to a list.
    void ImprimeDocumentoSemTela(double ID, const korva::dataset::ParamList &Params, QObject *Sender = nullptr);
    void VisualizaDocumentoSemTela(double ID, const korva::dataset::ParamList &Params, QObject *Sender = nullptr);

    // The panel's values as the data sources take them.
    ValoresParametros valoresPainel() const;

    // The height the window's screen offers (its available geometry); the parameter panel makes the window grow
    // up to it less 70 pixels. A test stands another screen in with it.
    std::function<int()> alturaDisponivelTela;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LimpaParametros();
    void MontaParametros(qint64 id);
    void pesquisaParametro(const ParametroModelo &p);
    void descricaoParametro(const ParametroModelo &p);
    void saida(bool visualiza);
    void semTela(double ID, const korva::dataset::ParamList &Params, bool visualiza);
    qint64 codigoAtual() const;

    QTemporaryDir m_pasta;
    QGridLayout *m_grade = nullptr;
    std::vector<ParametroModelo> m_parametros;
    std::vector<QWidget *> m_controles;
};

} // namespace korva::fiscal_services
