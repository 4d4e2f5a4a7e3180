#pragma once

#include "fiscal_services/core/CancelamentoNFe.h"
#include "forms/bases/U_Single_Form5.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace korva::dataset {
class DataSet;
class DataSource;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::fiscal_services {

// The NF-e cancellation dialog both document managers open ("Cancelamento"): the justification and, for
// invoices of a shipping list whose order has reader-loaded items, the reason with the closed reception
// ("Desistência da Venda") or the destination order that receives the shipped boxes ("Novo
// Faturamento"). It edits the manager's selected-documents dataset (the several-documents grid); every
// box transfer made in it is undone when it is left without confirming. The two managers' dialogs
// differ only in how the answers go back (the subclasses).
class CancelamentoDialogo : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    // `documentos`: the manager's selected NF-e (numero_documento, sequencial_nota, codigo_empresa,
    // sequencial_pedido, qtd_itens_leitor and the work columns id_recepcao_produto,
    // sequencial_pedido_destino, finalizada_tranferencia_pedido, botao_tranferencia_pedido);
    // `tabRomaneioVisivel`: the manager is on a shipping list; `utilizaNfe`: UTILIZA_NFE of its sales
    // parameters.
    CancelamentoDialogo(QWidget *owner, korva::dataset::DataSet *documentos, bool tabRomaneioVisivel, int utilizaNfe);
    ~CancelamentoDialogo() override;

    QPlainTextEdit *MemoJustificativaCancelamento = nullptr;
    QGroupBox *pnlMotivoCancelamento = nullptr;
    QRadioButton *rdbDesistenciaVenda = nullptr;
    QRadioButton *rdbNovoFaturamento = nullptr;
    QGroupBox *pnlRecepcaoFisica = nullptr;
    QLineEdit *edtRecepcaoFisica = nullptr;
    QToolButton *spBtnPesquisaRecepFisica = nullptr;
    QGroupBox *pnlPedidoDestino = nullptr;
    QLineEdit *edtPedidoDestino = nullptr;
    QToolButton *spBtnPesquisaPedidoDestino = nullptr;
    QToolButton *btnTranferenciaExpedicao = nullptr;
    QGroupBox *pnlDocumentosItensLeitor = nullptr;
    korva::ui::DBGrid *cxGrid2 = nullptr;
    korva::dataset::DataSource *dtsDocumentosComLeitor = nullptr;
    QWidget *pnlRealizouTransferencia = nullptr;
    QCheckBox *ckbRealizaTransferencia = nullptr;

    // The answers.
    QString vMotivoCancelamento;
    int vRecepcaoFisica = 0;
    int vPedidoDestino = 0;
    int vQtdNfeSelecComLeitor = 0;
    bool vExistePedidoItensLeitor = false;
    bool vConfirma = false;
    double oldPedido = 0;
    double newPedido = 0;
    bool vExigeRecepcaoFisicaDesistencia = false;
    bool vNotaFaturamento = false;
    bool vRecepcaoAutomatica = false;
    bool vVariosDocumentosComLeitor = false;
    int imprime = 0;

    void validaReimpressao(const QString &tipo);
    void validaJustificativa(const QString &justificativa);
    void ValidarRecepcaoFisica();
    bool ValidaPedido(double vOrigem, double vDestino, double vOldDestino);
    void ValidaPedidoDestino();

    // OK: checks and hands the answers back; Sair: hands them back unconfirmed and closes.
    void Confirma();
    void Sai();
    void rdbDesistenciaVendaClick();
    void rdbNovoFaturamentoClick();
    void edtRecepcaoFisicaExit();
    void edtPedidoDestinoExit();
    void spBtnPesquisaRecepFisicaClick();
    void spBtnPesquisaPedidoDestinoClick();
    void btnTranferenciaExpedicaoClick();
    // The grid's transfer button of the current row.
    void botaoTransferenciaLinhaClick();
    // Undoes every transfer made in the dialog (nothing after OK); false when one could not be undone.
    bool DesfazTransferencias();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    // How the answers go back to the manager: at OK (`confirmado`) and on leaving.
    virtual void entregaDados(bool confirmado) = 0;

    korva::dataset::DataSet *m_documentos;

private:
    MotivoCancelamento motivo() const;
    void ConfiguraPaineis();
    void AjustaControles();
    void CarregaDadosCancelamento();
    double empresaAtual() const;
    double pedidoAtual() const;
    void removeFiltro();
    bool DesfazTransferenciaPedido(double destino, double origem);
    bool m_tabRomaneioVisivel;
    int m_utilizaNfe;
    bool m_trocandoMotivo = false;
};

} // namespace korva::fiscal_services
