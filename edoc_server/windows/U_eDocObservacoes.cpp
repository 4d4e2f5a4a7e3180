// TF_eDoc's observations: "Observações" of the shipping-list and purchase-order tabs (the first selected invoice's
// observation) and of the MDF-e tab (the selected manifests in typing), both through the observations editor.
#include "edoc_server/windows/U_eDoc.h"

#include "fiscal_services/core/ObservacoesEdoc.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/core/Application.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace korva::edoc_server {

// Creates the three observation buttons hidden, and their visibility is set only when PageControl1
// changes tab. It also fills Q_Observacoes and DS_Observacoes, which every observations handler
// here and btnObservacoesViagemClick use, so it must run before any of them can be clicked.
void TF_eDoc::criaControlesObservacoes()
{
    const auto botaoObservacao = [this](const char *nome) {
        auto *b = new QPushButton(QString::fromUtf8("Observações"), Panel4);
        b->setObjectName(QLatin1String(nome));
        b->hide();
        // Each button goes directly after btnExportaRomaneioExcel and pushes the earlier ones to
        // the right, so creating MDF-e, purchase order and shipping list in that order shows them
        // reversed. If the anchor is not in this row, indexOf gives -1 and the button lands at
        // position 0.
        if (auto *linha = qobject_cast<QBoxLayout *>(Panel4->layout()))
            linha->insertWidget(linha->indexOf(btnExportaRomaneioExcel) + 1, b);
        return b;
    };
    btnObservacaoMDFe = botaoObservacao("btnObservacaoMDFe");
    btnObservacoesCompraGado = botaoObservacao("btnObservacoesCompraGado");
    btnObservacoesRomaneio = botaoObservacao("btnObservacoesRomaneio");
    DS_Observacoes = fiscal_services::criaConsultaObservacoes(this, Q_Observacoes);
    connect(btnObservacoesRomaneio, &QPushButton::clicked, this, [this] { core::Guarded([this] { observacoes(); }); });
    connect(btnObservacoesCompraGado, &QPushButton::clicked, this, [this] { core::Guarded([this] { observacoes(); }); });
    connect(btnObservacaoMDFe, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnObservacaoMDFeClick(); }); });
    // Each button only on its own tabs.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget *frente = PageControl1->currentWidget();
        btnObservacoesRomaneio->setVisible(frente == TabSheetRomaneio);
        btnObservacoesCompraGado->setVisible(frente == TabSheetOrdemCompra);
        btnObservacaoMDFe->setVisible(frente == TabSheetMDFe);
    });
}

void TF_eDoc::observacoes()
{
    dataset::Query *selecao = selecionarNFe();
    // A warning ends the click before any row of the selection is read.
    if (const auto aviso = edoc_manager::verificaSelecaoObservacoes(notasDaSelecao(selecao))) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    // The cursor must be back on the first selected invoice, because both its ID and its SITUACAO
    // are read from the current row below.
    selecao->First();
    fiscal_services::abreConsultaObservacoes(*Q_Observacoes, selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), {}, {});
    // The editor opens with the TIPO of the observation already stored. An invoice without one has
    // no row to read it from, so "ns" is passed.
    fiscal_services::editaObservacoes(this, this, DS_Observacoes, selecao->FieldByName(QStringLiteral("SITUACAO")).AsString(),
                                      Q_Observacoes->IsEmpty() ? QStringLiteral("ns") : Q_Observacoes->FieldByName(QStringLiteral("TIPO")).AsString());
}

void TF_eDoc::btnObservacaoMDFeClick()
{
    const QList<MDFeSelecionado> selecao = mdfeDaSelecao(selecionarMDFe());
    QStringList situacoes;
    for (const MDFeSelecionado &m : selecao)
        situacoes << m.situacao;
    // The whole selection is checked, not just the first manifest. The first() calls below need a
    // non-empty list, so they depend on this check giving a text when nothing is selected.
    const QString aviso = fiscal_services::verificaSelecaoObservacoesDocumentos(fiscal_services::TipoObservacao::MDFe, situacoes);
    if (!aviso.isEmpty()) {
        core::MessageDlg(aviso, core::mtWarning, core::mbOK);
        return;
    }
    fiscal_services::abreConsultaObservacoes(*Q_Observacoes, {}, {}, selecao.first().idMdfe);
    // The ids are not captured here: the callback reads the selection again each time the editor
    // calls it, so it returns the manifests selected at that moment.
    fiscal_services::editaObservacoes(this, this, DS_Observacoes, selecao.first().situacao, QStringLiteral("mdf"), [this] {
        QList<double> ids;
        for (const MDFeSelecionado &m : mdfeDaSelecao(selecionarMDFe()))
            ids << m.idMdfe;
        return ids;
    });
}

} // namespace korva::edoc_server
