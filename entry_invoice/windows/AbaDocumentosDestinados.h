#pragma once

#include "entry_invoice/core/DocumentosDestinados.h"

#include <QObject>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

class TF_Nota_Entrada_Novo;

// The list window's tabs "Importação XML" (the documents addressed to the company: marking, manifestation,
// download, ignore / undo, the invoice generation, the XML export) and "Multi CTe" (the batch import). The
// controls live on the window's tab sheets; the rules are the core's (DocumentosDestinados,
// ManifestacaoDestinatario, MultiCte). Created once by the window, which owns it.
class AbaDocumentosDestinados : public QObject
{
    Q_OBJECT
public:
    explicit AbaDocumentosDestinados(TF_Nota_Entrada_Novo *janela);

    // --- "Importação XML" ---
    korva::dataset::Query *Q_ImportaXML = nullptr;
    korva::dataset::DataSource *DS_ImportaXML = nullptr;
    korva::ui::DBGrid *view_ImportacaoXml = nullptr;
    QTextEdit *memoResultado = nullptr;
    QCheckBox *chkExibirIgnorados = nullptr;
    QPushButton *btnGerarNotaEntrada = nullptr;
    QPushButton *b_mde = nullptr;
    QPushButton *btnDownloadXML = nullptr;      // disabled; no action
    QPushButton *btnForcarDownloadXML = nullptr; // hidden
    QPushButton *btnIgnorar = nullptr;
    QPushButton *btnDesfazerIgnorar = nullptr;
    QPushButton *btnSelecionarTodos = nullptr;
    QPushButton *btnDesmarcarTodos = nullptr;
    QPushButton *btnInverterSelecao = nullptr;
    QPushButton *btnExportaExcel = nullptr;
    QPushButton *btnExportarXml = nullptr;

    // --- "Multi CTe" ---
    korva::dataset::Query *Q_MultiCTE = nullptr;
    korva::dataset::DataSource *DS_MultiCTE = nullptr;
    korva::ui::DBGrid *view_MultiCTE = nullptr;
    QPushButton *btnImportarMultiCTE = nullptr;
    QPushButton *btnPosicinarInconcistencia = nullptr;
    QLabel *pnlAguarde = nullptr;

    // What the routines need of the window; tests may replace the fiscal components.
    ContextoDocumentos contexto();
    std::function<std::unique_ptr<korva::fiscal::TspdNFe>(int)> criaComponenteNFe;
    std::function<std::unique_ptr<korva::fiscal::TspdCTe>(int)> criaComponenteCTe;

    void ExibeResultado(const QString &texto, CorResultado cor);
    // Every row of the list, in its order.
    std::vector<DocumentoDestinado> documentos();
    void MarcaDocumentos(int valor);
    void InverteSelecaoDocumentos();

    void btnGerarNotaEntradaClick();
    void b_mdeClick();
    void btnForcarDownloadXMLClick();
    void IgnorarClick(int valor);
    void chkExibirIgnoradosClick();
    void btnExportarXmlClick();
    void HistoricoClick(const QString &chave);
    void btnImportarMultiCTEClick();
    void btnPosicinarInconcistenciaClick();
    // The current document through the import, as "Importa XML" of the window's menu does.
    void ImportaDocumentoAtual();

private:
    void criaAbaImportacao();
    void criaAbaMultiCte();
    void marcaAlterada();
    TF_Nota_Entrada_Novo *m_janela;
    bool m_marcando = false;
};

} // namespace korva::entry_invoice
