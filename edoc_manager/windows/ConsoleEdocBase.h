#pragma once

#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/windows/RelatorioAbastecimentoViagem.h"
#include "edoc_manager/windows/RelatorioComprovanteEntrega.h"
#include "forms/bases/U_Single_Form5.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class QTabWidget;
class QTextEdit;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}
namespace korva::reports {
class ImageElement;
}

namespace korva::edoc_manager {

class TemporizadorConsole;

// The frame both manager windows are built on ("Gerenciador e-Doc"): the tabs of the company's NF-e,
// CT-e and MDF-e with a selection column, the progress log, the interface through which the module
// drives a manager and the fields that interface stores. Each entry point shows one tab, shows the window
// modally and frees the window when it closes. The two managers add their own operations; what they do
// alike stays here.
class ConsoleEdocBase : public korva::forms::TF_Single_Form5, public korva::edoc::IImplementsEdoc, public korva::edoc::IConsoleEdoc
{
    Q_OBJECT
public:
    ConsoleEdocBase(korva::edoc::ModoGerenciadorEdoc modo, double codigoEmpresa, QWidget *parent = nullptr);
    ~ConsoleEdocBase() override;

    // A column of a list's grid: field, caption, width.
    struct ColunaGrade
    {
        const char *campo, *titulo;
        int largura;
    };

    // The company whose documents the window lists (the factory's).
    double codigoEmpresa() const { return m_codigoEmpresa; }

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetNFe = nullptr;
    QWidget *TabSheetCTe = nullptr;
    QWidget *TabSheetMDFe = nullptr;
    korva::dataset::Query *Q_NFe = nullptr;
    korva::dataset::Query *Q_Cte = nullptr;
    korva::dataset::Query *Q_MDFe = nullptr;
    korva::dataset::Query *Q_NFeSelecionada = nullptr;
    korva::dataset::Query *Q_CTeSelecionado = nullptr;
    // The NF-e tab shows its one NF-e as labels; DBText4 is its access key.
    QLabel *DBText4 = nullptr;
    korva::ui::DBGrid *DBGridCTe = nullptr;
    korva::ui::DBGrid *DBGridMDFe = nullptr;
    // The NF-e of a cattle purchase order's settlements and of the shipping lists in key list 14.
    QWidget *TabSheetOrdemCompra = nullptr;
    QWidget *TabSheetRomaneio = nullptr;
    korva::dataset::Query *Q_OrdemCompra = nullptr;
    korva::dataset::Query *Q_Romaneio = nullptr;
    korva::ui::DBGrid *DBGridOrdemCompra = nullptr;
    korva::ui::DBGrid *cxGrid2 = nullptr; // the shipping-list grid
    QGroupBox *GroupBoxProgresso = nullptr;
    QTextEdit *RichProgresso = nullptr;

    // The service-status button ("Atualiza") and its timer: a status query disables the button
    // (aguardaAtualizaStatus) and the timer, 180,000 ms on the workstation clock, brings it back once.
    QToolButton *btnAtualizaStatus = nullptr;
    TemporizadorConsole *TimerAtualizaStatus = nullptr;
    // The indicator of NF-e in EPEC contingency not yet authorised, refreshed by its own timer.
    QFrame *pnlAlerta = nullptr;
    QLabel *lblTextoDocumentosPendentes = nullptr;
    TemporizadorConsole *TimerStandBy = nullptr;

    // The pre-printed-form panel of a company that prints its invoices on paper forms (its sales
    // parameters' UTILIZA_NFE other than 1): "Operações" with "Imprime", "Cancelamento" with "Integral" and
    // "Formulário", "Extras" with "Comprovante" and "Documentos". Hidden until aplicaLayoutFormulario shows it.
    QFrame *Pnl_Impressao = nullptr;
    QToolButton *btnImprimeNota = nullptr;
    QToolButton *BtnCancelaIntegral = nullptr;
    QToolButton *BtnCancelaFormulario = nullptr;
    QToolButton *btnComprovantePy = nullptr;
    QToolButton *btnDocumentosPy = nullptr;

    // True only while the window shows a purchase order (or an invoice of one) with a closed slaughter
    // assessment, or whose company asks for the collection guide and has one.
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    bool V_ExistGuiaRecolhimento = false;

    QString vIdentificador;
    int vParametroDataFaturamento = 0;
    QString vDataFaturamento;
    int vCodigoEmpresa = 0;

    // IImplementsEdoc
    void parametroControleDataFaturamento(int pParametroDataFaturamento, const QString &pDataFaturamento, int pCodigoEmpresa) override;
    void gerenciarRomaneio() override;
    void gerenciarCTe() override;
    void gerenciarMDFe() override;
    void gerenciarViagem() override;
    void gerenciarNFSe(int id_nota_fiscal) override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    korva::edoc::TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetIdentificador(const QString &pIdentificador) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    korva::dataset::Query *selecionarNFe() override;
    korva::dataset::Query *selecionarCTe() override;

    // IConsoleEdoc
    // Appends one line to the progress log in `cor`, bold unless black; a blank text is an empty line.
    // In the installations of country 5860 a line is also shown in a warning box.
    void exibirLog(const QString &texto, const QColor &cor) override;
    bool exibindo() const override;
    // The log's text, and the colour and weight where its cursor stands (the last line written).
    korva::edoc::LogConsoleEdoc logConsole() const override;

    // Arms (Habilitar true) or stops the EPEC timer from the company's control: an active control
    // without an interval stops it, warns and aborts the operation that armed it.
    void HabilitarControleContingenciaEPEC(bool Habilitar);
    // In the normal emission mode with the control active, counts the pending EPEC NF-e into the
    // indicator, shown (and enabled) only when there is one; in any other mode the indicator stays.
    void TrataIndicadoresContingencia(int Forma_Emissao);
    // A status query ran: the button waits for the status timer.
    void aguardaAtualizaStatus();

    // The checks the actions ask before they go on (edoc_manager/core/VerificacoesConsole).
    bool cteComTituloRecebido(double idCte);
    bool VerificaBO(int AID_NFe);
    bool titulosReceberBaixados();
    bool romaneioComReclassificacao(double sequencialRomaneio);
    bool romaneioPossuiItensLote(double sequencialRomaneio) { return romaneioComReclassificacao(sequencialRomaneio); }
    // The company and model of an MDF-e ("58" when it has none); false when it does not exist.
    bool consultarModeloMDFe(double idMdfe, double &empresa, QString &modelo);
    bool buscarEmpresaModeloMDFe(double idMdfe, double &empresa, QString &modelo) { return consultarModeloMDFe(idMdfe, empresa, modelo); }
    bool existeApuracaoAbateFechada(int id_ordem_compra);
    // The billing-date control over the shipping-list rows of normal emission, when it is switched on: the
    // first refusal shows its error and aborts the calling action.
    void validarDataFaturamentoRomaneio();
    // "Exportar para Excel": the shipping-list grid as a spreadsheet, when it has rows.
    void btnExportaRomaneioExcelClick();
    // The before-print step of the window's reports: the company logo into a report's logo images once per
    // window, only when the first of them is shown and its tag is 0 (every tag then becomes 1); a company
    // without a logo prints without it.
    static void carregarLogotipoUmaVez(std::initializer_list<korva::reports::ImageElement *> imagens);

protected:
    // Puts the frame back as the window was created, before an entry point sets it up for its documents,
    // so that a call never shows what an earlier one left. Every entry point calls it first.
    virtual void restauraQuadro() {}
    // The code of the emission mode the window shows (1 normal, 4 EPEC...): what the EPEC timer passes on.
    virtual int codigoFormaEmissaoAtual() const;
    void TimerAtualizaStatusTimer();
    void TimerStandByTimer();

    // The header's line of the digital certificate ("pnlVerificaCertificado"): its caption, the expiry date
    // (lblInfoDataCertificado) and the warning in red (lblInfoCertificado).
    QFrame *criaPainelCertificado(QLabel *&lblInfoDataCertificado, QLabel *&lblInfoCertificado);
    // Builds Pnl_Impressao with its buttons, hidden; the window places it.
    QFrame *criaPainelImpressao();
    // The layout of the company's invoices. On forms (formulario): the operations panel and the certificate
    // line hidden, Pnl_Impressao shown, the window 607 pixels tall less the operations panel (its laid-out height), "Formulário"
    // disabled. Electronic: the operations panel shown, Pnl_Impressao hidden, the window `altura` tall (the
    // certificate line is the caller's, after its check).
    void aplicaLayoutFormulario(bool formulario, QWidget *operacoes, QWidget *certificado, int altura);

    korva::dataset::Query *lista(FamiliaDocumento familia) const;
    QWidget *aba(FamiliaDocumento familia) const;
    // Reopens the family's list for the company; whether it has rows.
    bool abreLista(FamiliaDocumento familia);
    // Shows only the family's tab, shows the window modally and frees it when it closes.
    void exibeAba(FamiliaDocumento familia);
    // Opens the family's list on the document of that key, selected; false when the company has none (the
    // NF-e: the one NF-e of that key, when it is shown).
    bool abreDocumento(FamiliaDocumento familia, int id);
    // Opens Q_NFe on that NF-e and shows it on the NF-e tab's labels; whether it has a row.
    bool abreNFe(int id_nota_fiscal);
    // The NF-e of that key as the list reads it now (empty when the company's list does not hold it).
    korva::edoc::TNFe nfeAtual(int id_nota_fiscal);
    // Shows only that tab (made the current one) and shows the window modally (mostraModal).
    void exibeSomente(QWidget *aba);
    // Shows the window modally; the server-mode window is freed when it closes, the native one is kept for
    // the next call.
    virtual void mostraModal();
    // Reopens the purchase order's list; whether it has rows.
    bool abreOrdemCompra(int id_ordem_compra);
    // Reopens the shipping lists' list from key list 14; whether it has rows.
    bool abreRomaneio();
    // What each manager does when the purchase-order or shipping-list tab is about to show (its selection
    // bar, its buttons), and when such a list has rows before the window shows (the company's parameters,
    // the layout for a company with or without NF-e, the modes).
    virtual void preparaAbaLista(QWidget *aba) { (void)aba; }
    virtual void preparaListaNFe(QWidget *aba, double codigoEmpresa) { (void)aba; (void)codigoEmpresa; }
    // After the window closed on a purchase order's or shipping list's NF-e: the mode list refilled.
    virtual void aposListaNFe() {}
    // A list's grid on its tab: the selection column SEL as a Yes/No pick list, every other column read-only.
    static korva::ui::DBGrid *criaGradeLista(QWidget *aba, korva::dataset::Query *lista, const char *nome, const QList<ColunaGrade> &colunas,
                                             QObject *dono);
    // A list whose selection column is edited in the cache only (nothing is written back).
    static korva::dataset::Query *criaListaSelecao(const char *nome, const QString &sql, QObject *dono);
    // Writes the selected rows of the family's list to the selection key list and reopens `selecionados`.
    korva::dataset::Query *selecionar(FamiliaDocumento familia, korva::dataset::Query *selecionados);
    // The keys of the family's list rows ticked (SEL = 1), in the grid's order; the current row kept.
    QList<qint64> idsMarcados(FamiliaDocumento familia);
    // The same for any list with a selection column, by its key column.
    static QList<qint64> idsMarcados(korva::dataset::Query *lista, const QString &chave);

public:
    // --- Freight letters, fuel orders, delivery receipts and the stub list (ConsoleEdocViagem.cpp), the same in
    // both managers. The letters of the CT-e selection (new ones printed and recorded, issued ones as a second
    // copy); the fuel orders of its trips; the entry invoices of the letters of the last run.
    void imprimeCartaFrete(bool p_imprimir);
    void previewAbastecimentoViagem(bool p_imprimir);
    void geraNotaEntradaCartaFrete();
    // The receipts' button: the NF-e selection checked (the refused ones named, the others printed), then
    // `escolhe` (the choice dialog: receipt, stub list, preview) and what it chose. Failures end it silently.
    void imprimeComprovantesSelecao(const std::function<bool(bool &comprovante, bool &canhotos, bool &visualiza)> &escolhe);
    void imprimeComprovante(int linhas, bool Visualiza);
    void imprimirRelacaoCanhotos(bool visualiza);
    // Where the reports go (the default printer without a dialog, or the preview window) and the question of a
    // second copy with its "Modo Rascunho." box; tests put their own.
    korva::edoc_manager::SaidaRelatorioViagem saidaRelatorioViagem;
    std::function<korva::edoc_manager::RespostaReimpressaoCartaFrete(const QString &texto)> perguntaReimpressaoCartaFrete;

protected:
    // The console's buttons off while a report runs, on again afterwards.
    virtual void habilitaAcoesViagem(bool habilitar) { (void)habilitar; }

private:
    korva::edoc_manager::SaidaRelatorioViagem saidaViagem();
    std::unique_ptr<korva::edoc_manager::ImpressaoCartaFrete> m_cartaFrete;
    std::unique_ptr<korva::edoc_manager::RelatorioAbastecimentoViagem> m_abastecimento;
    std::unique_ptr<korva::edoc_manager::RelatorioCanhotos> m_canhotos;
    QList<qint64> m_comprovantesAceitos;

private:
    void criaAbaNFe();
    // The NF-e tab's labels from the row of Q_NFe (empty without one).
    void mostraNFe();
    korva::ui::DBGrid *criaAba(FamiliaDocumento familia, QWidget *&aba, korva::dataset::Query *&lista, const QString &nomeAba,
                               const QString &titulo);

    korva::edoc::ModoGerenciadorEdoc m_modo;
    double m_codigoEmpresa = 0;
    std::optional<int> m_codigoPais;

public:
    // The pre-printed-form panel's buttons around a cancellation: "Integral", "Comprovante" and "Documentos"
    // take `habilitar`, "Formulário" only on the shipping-list tab (disabled elsewhere); with
    // `habilitarCasoException` "Comprovante" and "Documentos" are enabled in any case.
    void habilitaControlesImpressao(bool habilitar, bool habilitarCasoException);
    // The MDF-e tab beside a shipping list's or trip's tab: the manifests closed for editing of the shipping list
    // (through its master list) or of the trip CT-e, unticked, the tab shown when the list has any
    // (habilitaEdocViagem); whether the shipping list or trip has any manifest.
    bool ofereceMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem);
    void habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem);
    // The trip list's row moved to trip `id_cte_viagem`: its manifests offered beside, once until another trip is
    // reached (`viagem_mostrada` keeps the last one), never while the shipping list's tab is shown.
    void acompanhaViagemMDFe(int id_cte_viagem, int &viagem_mostrada);

public:
    // --- The trip tab of a shipping list, the undo of CT-e billing and the tick rule of the CT-e lists
    // (ConsoleEdocViagemAba.cpp), the same in both managers.
    // The shipping list the scroll saw last, the trip of the shipping list whose CT-e the trip tab shows and that
    // shipping list (0 while none).
    int v_sequencial_romaneio_selecionado = 0;
    int v_id_viagem_romaneio = 0;
    int v_sequencial_romaneio_viagem = 0;
    // The shipping-list scroll: on reaching another shipping list, its trip (carregarViagemRomaneio) and its
    // manifests (ofereceMDFeRomaneioViagem); moving within one shipping list does nothing.
    void Q_RomaneioAfterScroll();
    // The trips of the CT-e billed through the shipping list's invoices: when there are any, the trip and the shipping
    // list kept and the trip tab shown on their CT-e (habilitaEdoc_Nfe_Cte); otherwise the trip tab left as it is.
    bool carregarViagemRomaneio(int sequencial_romaneio);
    // The trip list on the CT-e of the shipping list's trip orders, the tab made visible when it has any.
    void habilitaEdoc_Nfe_Cte(int sequencial_romaneio);
    // "Desfazer Manifestação": the CT-e right, the billing-undo check of the ticked CT-e of the list in front, the
    // question, then each ticked CT-e undone in its own committed block, from the shipping list when the trip tab
    // shows a shipping list's CT-e billed through its invoices, else from the row's trip; the first failure stops
    // the run (those undone before stay undone) and reaches the clerk, the CT-e ticked again in either case.
    void btnDesfazerFaturamentoCTeClick();
    // A tick changed on a CT-e list (the trip list or the CT-e tab's): its ticked rows written to key list 1 and the
    // buttons of the last CT-e's species.
    void marcacaoCTeAlterada(korva::dataset::Query *lista);

protected:
    // The trip tab and its list (none in a console without one).
    virtual QWidget *abaViagem() const { return nullptr; }
    virtual korva::dataset::Query *listaViagem() const { return nullptr; }
    // The CT-e list in front: the trip tab's when it is in front, else the CT-e tab's.
    korva::dataset::Query *listaCTeNaFrente() const;
    // The buttons a tick leaves, and the CT-e list in front reopened with those CT-e ticked.
    virtual void aplicaMarcacaoCTe(const korva::edoc_manager::MarcacaoCTe &marcacao) { (void)marcacao; }
    virtual void remarcaCTe(const QList<qint64> &ids);
    // The trip fields cleared and the trip list back on the trips of key list 14, as every entry point starts.
    void restauraViagem();
    // The shipping list's scroll runs Q_RomaneioAfterScroll once the window shows, after what it already ran.
    void acompanhaRomaneio();
    // The trip list's grid columns, the same in both managers.
    static QList<ColunaGrade> colunasGradeViagem();

public:
    // What becomes of a merged PDF: opened with the desktop's viewer, or printed with `imprimir` (the desktop
    // and the spooler unless a test gives another).
    std::function<bool(const QString &arquivo, bool imprimir)> saidaArquivo;
    // The merged PDF of the last preview or print.
    QString ultimoPdf() const { return m_ultimoPdf; }

protected:
    // The PDFs (in the order given) merged into `prefixo` + date and time + ".pdf" and handed to saidaArquivo.
    void abrePdfs(const QStringList &arquivos, const QString &prefixo, bool imprimir);
    QString m_ultimoPdf;
};

// The message of an entry point whose list has no document of the company's own.
QString MensagemNenhumDocumentoProprio();

} // namespace korva::edoc_manager
