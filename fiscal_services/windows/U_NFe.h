#pragma once

#include "entry_invoice/core/NotaEntradaAcoes.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace korva::dataset {
class MemoryDataSet;
}
namespace korva::reports {
class Report;
}

namespace korva::fiscal_services {

// The NF-e text for an outside issuer: the window shows the phases of the work (searching, building,
// writing) while `gerarNFe` writes the text file, lists the invoices left out and previews the conference
// report.
class TF_NFe : public QDialog, public entry_invoice::GeradorNFe
{
    Q_OBJECT
public:
    explicit TF_NFe(QWidget *parent = nullptr);
    ~TF_NFe() override;

    QLabel *lblBuscandoNFs = nullptr;
    QLabel *lblMontandoNFe = nullptr;
    QLabel *lblGravandoNFe = nullptr;
    QProgressBar *GaugeProgressao = nullptr;

    void Show() override;
    // The documents of type `tpnf` (sequence numbers 1 to `count` of `nronf`); `nfini` the first number of
    // type "F" in homologation (-1 none); `funcaoEmissor` 1 for a run from an issuing screen.
    void gerarNFe(const std::array<int, 200> &nronf, int count, const QString &tpnf, double nfini, int funcaoEmissor) override;

    // The conference report over the documents of key list 2 (one section per document, its items below).
    std::unique_ptr<reports::Report> MontaRelatorio(dataset::MemoryDataSet &dados);
    // Shows the report; by default in the preview window. Tests put their own reader here.
    std::function<void(reports::Report &)> mostraRelatorio;
    // Opens the issuer's page; by default with the desktop's handler.
    std::function<void(const QUrl &)> abreEndereco;

private:
    void destaca(QLabel *label, bool negrito);
};

// The window of the run in progress, nullptr when there is none.
extern TF_NFe *F_NFe;

// Puts the generator in place for the entry-invoice print button.
void registraGeradorNFe();

} // namespace korva::fiscal_services
