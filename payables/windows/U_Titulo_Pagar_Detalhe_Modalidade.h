#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "payables/core/FormaLancamento.h"
#include "payables/core/LeitorCodBar.h"
#include "payables/windows/U_Banco_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"

#include <QPointer>

#include <functional>
#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QSerialPort;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace korva::ui {
class DBEdit;
}

namespace korva::payables {

// "Modalidade de Pagamento": one payment instruction of a payable title (a row of the detail window's
// Q_Titulo_Modalidade, its MainTable) on the page of its paying bank: the form of entry with the sheet and
// the fields it needs, the boleto code typed or read by the serial bar-code reader, and the field grid of
// the bank's bar-code type.
class TF_Titulo_Pagar_Detalhe_Modalidade : public korva::forms::TF_DetailGrid2, public EditorModalidadeTitulo
{
    Q_OBJECT
public:
    static TF_Titulo_Pagar_Detalhe_Modalidade *create(TF_Titulo_Pagar_Detalhe *detalhe);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // The detail window's protocol on its modality rows.
    void NovoRegistro(korva::dataset::Query &modalidades) override;
    void AlteraRegistro(korva::dataset::Query &modalidades) override;
    void ExcluiRegistro(korva::dataset::Query &modalidades) override;
    // What the row's save checks ask of the editor.
    QString leiaute_pagfor() const override { return m_leiautePagfor; }
    void SetaValorCampoBoleto(bool todos) override;
    void focaValor() override;
    void focaModalidade() override;

    // Opens the bank register ("Cadastrar Bancos"): the register's list shown modally over the editor.
    std::function<void(QWidget *)> abreCadastroBancos;

    korva::ui::DBEdit *DBEdit2 = nullptr; // CODIGO_BANCO_MODALIDADE
    QLabel *lblBancoModalidade = nullptr;
    QToolButton *SpeedButton6 = nullptr; // "Pesquisa Banco"
    QToolButton *SpeedButton7 = nullptr; // "Cadastrar Bancos"
    QToolButton *B_AtualizaCadForn = nullptr;
    QToolButton *B_Leitor = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableWidget *grdBoleto = nullptr; // the boleto field grid
    QSerialPort *ComPortLeitor = nullptr;

    // The tab of a bank (237 by the layout) and whether it is the one offered.
    QWidget *abaBanco(int banco, bool cnab240) const;
    bool abaVisivel(QWidget *aba) const;
    // A control of the window by its name.
    template<class T = QWidget>
    T *controle(const QString &nome) const { return findChild<T *>(nome); }
    // Whether the control's own visibility flag is set (a sheet: its tab offered).
    bool visivel(const QString &nome) const;

    // The window's services.
    void Grava() override;
    void B_GravaClick() override;
    void MostraTabBanco();
    void ConfiguraFormaLancamento();
    void DefineFormaLancamentoBB();
    void AbreListasBanco();
    void CarregaCamposBoleto();
    void SetarCodBarraBoleto();
    void ConfiguraLeitorCodBar();
    void AtualizaContaFornecedor();
    // A form of entry chosen in a bank's list (its index). Chosen while the row is not being edited, the row goes
    // into edit as a bound list would put it and takes the form; a row that cannot be edited keeps its form, shown
    // again in the list.
    void FormaLancamentoChange(int banco, int indice);
    // The writes, proposals and messages of a form of entry chosen in a fixed list with a page set-up.
    void EscolheFormaLancamento(int banco, const QString &codigo);
    // Leaving a boleto code edit and Enter in it; false when the exit is refused.
    bool CodigoBarraExit(const QString &edit);
    // Enter in a boleto code edit: false when the code was refused (the focus stays in the edit).
    bool CodigoBarraEnter(const QString &edit);
    // A packet of the reader.
    void ComDataPacketLeitorPacket(const QString &pacote);
    void cadBancoClick();
    void PageControl1Change();
    // The reader's state as its lamps show it.
    bool leitorConectado() const;

    QString V_ModalidadePagamento;
    int NovoCodBanco = 0;

    // Codes, banks, PIX keys, tax codes and the supplier's registry (U_Titulo_Pagar_Detalhe_Modalidade_CodBar.cpp
    // and U_Titulo_Pagar_Detalhe_Modalidade_Pix.cpp). Look-ups answer through `abrePesquisa` when a test puts
    // its answer in.
    AbrePesquisaCadastro abrePesquisa;
    // The boleto pages: the supplier bank a code needs (SICOOB, Sofisa, Safra, Banrisul), the code Santander
    // stores, the clear buttons, the layout groups, the boleto bank with its default bar-code type, the type.
    bool exigeBancoFornecedor(const QString &edit);
    void gravaCodigoSantander(const QString &edit, bool linhaDigitavel);
    // The code of the paying bank's boleto edit kept in the row (CODIGO_BARRA_BOLETO, and the digitable line)
    // once it passed its check or was taken apart.
    void guardaCodigoBoleto(const QString &edit, bool linhaDigitavel);
    void LimpaCodigoBoleto(const QString &botao);
    bool BancoBoletoExit(const QString &edit);
    bool TipoCodBarExit(const QString &edit);
    // A row without a bar-code type takes the default type of its boleto bank (CODIGO_BANCO_FORNECEDOR), with the
    // type's name and the field grid, so that a code read or typed is taken apart at once; `novos`: only a row
    // being inserted. Nothing when the row has a type, no bank, or the bank no default type.
    void PreselecionaTipoCodBar(bool novos);
    void PesquisaBancoBoleto(const QString &botao);
    void PesquisaTipoCodBar(const QString &botao);
    // The reader's own set-up ("&Leitor"): the port closed, its settings chosen in the set-up dialog (port,
    // rate, data bits, parity, stop bits, flow control; the port keeps them while the window lives, the next
    // showing takes the station's settings again when it has any), the port opened again. Its failures are
    // silent: the lamps tell.
    void B_LeitorClick();
    void aplicaConfiguracaoLeitor();
    // The look-ups of the pages (U_Titulo_Pagar_Detalhe_Modalidade_Pesquisas.cpp): the focus into the edit, the
    // dialog (`abrePesquisa` when a test answers), the value chosen written into the edit's column as a number or
    // as text, the row put into edit as typing into a bound edit would; false when nothing was chosen or the
    // row cannot take it (the caller then runs no exit).
    bool PesquisaParaCampo(const QString &edit, const PesquisaCadastro &pesquisa, const QString &campo, bool numero);
    // Leaving the old Bradesco DOC sheet's full purpose group: an empty account type, or the credit sheet's "1"
    // or "2", becomes "01" and the account type takes the focus.
    void FinalidadeDocExit();
    // The bills-and-taxes pages of banks 33, 41, 237 ("CNAB 240"), 637 and 756: the bar code, its four blocks,
    // the layout ("B" bar code, "L" digitable line) and the clear buttons.
    bool ContaTributoExit(int banco);
    bool BlocoLinhaDigitavelExit(int banco, int indice);
    void AjustaLayoutContaTributo(const QString &layout);
    void LimpaContaTributo(const QString &botao);
    // PIX key edits, the tax payment codes and the supplier's registry.
    bool ChavePixExit(const QString &edit);
    bool CodigoPagamentoExit(const QString &edit);
    // The favoured account's bank on the credit pages: its name and the page's rule.
    bool BancoContaExit(const QString &edit);
    void B_AtualizaCadFornClick();
    // Leaving the paying bank (U_Titulo_Pagar_Detalhe_Modalidade_Bancos.cpp): the favoured party's bank
    // proposed, the bank's name and layout, its tab; false when the bank cannot carry the payment.
    bool DBEdit2Exit();
    void SpeedButton6Click();
    // Citibank's branch: its look-up and the branch's name.
    void psqFilialCitiBankClick();
    void dbeFilialCitiBankExit();
    // A click on Banrisul's or Safra's clearing house: the PIX key controls, the key of another form cleared.
    void rgpBanrisulCamaraCompensacaoClick();
    // "Pagamento de FGTS" changed: a new row's contributor type, the page set up again.
    void PagamentoFgtsChange();
    // The PIX key-type groups (bound to TIPO_CHAVE): the key's length limit, Itaú's key emptied; on Banrisul the
    // favoured account locked for a real key.
    void TipoChavePixChange(const QString &grupo);
    void TipoChaveBanrisulClick();
    // Unibanco's tax sheet: the GPS code (CODIGO_RECEITA_TRIBUTO) or the document type (TIPO_DOCUMENTO) looked up
    // in the GPS list.
    void PesquisaGpsUnibanco(bool tipoDocumento);
    // The new-row defaults of the banks whose forms of entry are the database's, after their page set-up.
    void InicializaCamposBanco();
    // The old Bradesco DOC sheet: "Tipo DOC/TED" chosen (the purpose groups) and left (the purpose defaulted).
    void TipoDocTedClick();
    void TipoDocTedExit();
    // The sheets of the old Bradesco page and HSBC's, which those pages arrange themselves: for the entry chosen in
    // their list (with its writes) or, at showing, for the stored code; the bank name of the old Bradesco account
    // sheet and the sheets at showing; a title with a favoured party locks the favoured account everywhere.
    void ArrumaFolhasBanco(const QString &codigo, bool mostrando);
    void MostraFolhasBanco();
    void BloqueiaFavorecido();
    // The exit of a supplier-bank edit (a favoured account's or a boleto's) that a page set-up runs.
    void SaidaBancoFornecedor(const QString &edit);

protected:
    void FormShow() override;

private:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(TF_Titulo_Pagar_Detalhe *detalhe);
    void FormCreate();
    void criaPagina(int indice);
    void aplica(const EstadoModalidade &estado);
    EntradaModalidade entrada() const;
    korva::dataset::Query &linha() const;
    korva::dataset::DataSet &titulo() const;
    bool editando() const;
    int banco() const;
    QString modalidade() const;
    QLineEdit *codigoDoBanco() const;
    int leiauteDoBanco() const;
    void montaLampadas();
    void atualizaLampadas();
    void recebeLeitor();
    void falhaLeitor();
    void preencheLista(int banco);
    void montaCodBar();
    void mostraCodBar();
    void montaPix();
    void mostraPix();
    void montaPesquisas();
    void montaBancosConta();
    void montaContasFornecedor();
    void montaBancos();
    void montaEscolhas();
    void montaFolhasBanco();
    // The pages' show handlers: the person-type and Banco Real groups back to the regular font.
    void montaMostraAbas();
    // The tax sheets' panels with their fields, and the favoured-party panels' fields.
    void montaTributos();
    korva::ui::DBEdit *editDoPainel(QWidget *painel, const QString &nome, const QString &coluna);
    // The credit and boleto sheets of the fixed-list banks with their fields: the favoured account on the
    // credit sheet, the boleto's code, bank and type on the boleto sheet.
    void montaFolhasContaBoleto();
    // The sheet of bills and taxes with a bar code: the code with its clear button, the layout group with the
    // four blocks of the digitable line, the due date and the value, each with its caption.
    void montaFolhaContasTributos(QWidget *folha, QWidget *codigo, QWidget *leiaute);
    // The groups without items and the rules' captions an edit's own caption repeats stay hidden whatever the
    // rules show.
    void escondeRepetidos();
    // The boleto field grid on the collection sheet shown (`folha`), hidden when there is none.
    void colocaGradeBoleto(QWidget *folha);
    // Before a paying bank is chosen no bank page is offered: the page area says what to do instead.
    void mostraSemBanco(bool semBanco);
    void fonteNormal(std::initializer_list<const char *> nomes);
    void TabBrasilShow();
    void TabRealShow();
    void TabCreditoCCBBShow();
    // The rules' plain edit `nome` (a place holder) replaced in its place by an edit bound to the row's `campo`;
    // null when the window has no such control.
    korva::ui::DBEdit *editLigado(const char *nome, const QString &campo);
    // The captions put before the rules' edits follow their edit's visibility and enabling.
    void acompanhaLegendas();

    TF_Titulo_Pagar_Detalhe *m_detalhe;
    QString m_leiautePagfor;
    PacotesLeitor m_pacotes;
    ConfiguracaoLeitor m_configuracao;
    QList<CampoBoleto> m_mapa;
    bool m_mostrando = false;
    QList<QPair<QPointer<QLabel>, QString>> m_legendas;
    QLabel *m_semBanco = nullptr;
    QList<QPointer<QWidget>> m_gruposVazios;
    QList<QPointer<QLabel>> m_legendasRepetidas;
};

} // namespace korva::payables
