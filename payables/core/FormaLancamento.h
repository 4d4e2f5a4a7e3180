#pragma once

#include "payables/core/BancoCadastro.h"
#include "payables/core/CodigoBarras.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace korva::dataset {
class DataSet;
}
namespace korva::db {
class Connection;
}

namespace korva::payables {

// The payment-modality editor's rules without widgets: the fixed lists of forms of entry per bank, the
// Banco do Brasil mapping from its list to the modality code, the per-bank control rules (which sheet,
// panels and fields a form of entry shows or enables, and what it writes), the favoured-party defaults,
// the Banrisul PIX save checks and the checks of a typed boleto code.

// One entry of a bank's "Forma de Lançamento" list.
struct FormaLancamento
{
    QString descricao;
    QString codigo;
    bool operator==(const FormaLancamento &) const = default;
};

// The fixed list of a bank in its order: 1, 33, 237 (by its layout), 341, 356, 399, 409 and 745; empty for
// the banks whose list is the database's (41, 422, 637, 756) and for the others.
const QList<FormaLancamento> &FormasLancamento(int banco, bool cnab240);

// What a rule run decides: the sheet made active, the controls (panels, sheets, edits, radio items named
// "group.index") shown, hidden, enabled or disabled, captions, the record's columns written (in order)
// and whether the boleto field grid is rebuilt. Controls not named keep their state.
struct EstadoModalidade
{
    QString pagina;
    QMap<QString, bool> visivel;
    QMap<QString, bool> habilitado;
    QMap<QString, QString> texto;
    QVector<QPair<QString, QVariant>> grava;
    // Edits and groups made editable (true) or locked, read-only with the menu colour (false).
    QMap<QString, bool> editavel;
    bool grade = false;
    // The supplier-bank edits whose exit runs after the state is applied, in order.
    QStringList saidas;
    // The bills-and-taxes sheet is laid out again by the page's layout group (bar code or digitable line).
    bool layoutContaTributo = false;
    // The value the run writes last into `coluna` (invalid: not written).
    QVariant gravado(const QString &coluna) const;
};

// What the rules read of the record and its title.
struct EntradaModalidade
{
    int banco = 0;
    bool cnab240 = false;           // bank 237: the paying bank's layout is "CNAB 240"
    QString modalidade;             // MODALIDADE_PAGAMENTO
    QString descricao;              // the form of entry as the page's list shows it, else DESCRICAO_MODALIDADE
    int pagamentoFgts = 0;          // PAGAMENTO_FGTS
    bool novo = false;              // the record is being inserted
    bool editando = false;          // in edit or insert
    int codigoFavorecido = 0;       // the title's CODIGO_FAVORECIDO
    int bancoFornecedor = 0;        // CODIGO_BANCO_FORNECEDOR (0 when empty)
    QString tipoDocumento;          // TIPO_DOCUMENTO
    QString indicativoForma;        // INDICATIVO_FORMA_PAGAMENTO
};

// The control rules of the record's bank and form of entry (a bank without rules gives only the common
// start: the Bradesco "CNAB 240" PIX sheet and the observation panel hidden).
EstadoModalidade HabilitaCamposModalidade(const EntradaModalidade &e);

// The Banco do Brasil list's entry `indice` (-1: none chosen) on a record of bank 1: its code and writes.
EstadoModalidade DefineFormaLancamentoBB(int indice, bool novo);

// What choosing the form of entry `codigo` in a fixed list with a page set-up writes (Real, Unibanco, Citibank,
// Itaú, Santander, Bradesco "CNAB 240"), before the page is set up again: the bank's opening writes, the code, the
// entry's own writes and the bank's closing writes, in that order (`estado.grava`), with the sheet a PIX entry
// makes active; and what the editor still has to do with the database or the user: the supplier's PIX key when
// the row has none (Itaú and Bradesco "45"), Santander's supplier-bank proposal (any entry but the first, while
// the row is edited), its account check (the first entry) and the warning of an entry that cannot be sent
// electronically when the title carries an electronic-payment observation.
struct EscolhaFormaLancamento
{
    EstadoModalidade estado;
    bool chaveFornecedor = false;
    bool propostaBancoFornecedor = false;
    bool contaSantander = false;
    QString aviso;
};
EscolhaFormaLancamento EscolheFormaLancamento(int banco, bool cnab240, const QString &codigo, bool novo, int pagamentoFgts, bool observacaoPagfor);
// Santander's account check: a supplier bank other than Santander's (33, however it is written) is told and
// becomes 33. The message and its caption.
bool ExigeContaSantander(const QVariant &bancoFornecedor);
QString MensagemContaSantander();
QString TituloContaSantander();

// Writes `estado.grava` into the record in order.
void AplicaGravacoes(const EstadoModalidade &estado, korva::dataset::DataSet &linha);

// The favoured-party, payer and drawer defaults after the rules ran; `visivel` answers whether a control
// of the editor is visible (its own flag). `empresaLocal` gives RAZAO_SOCIAL, TIPO_PESSOA and CGC of the
// title's local company (empty: none).
void DefaultsFavorecido(korva::dataset::DataSet &linha, const korva::dataset::DataSet &titulo, const EntradaModalidade &e,
                        const std::function<bool(const QString &)> &visivel, const std::function<QVariantMap()> &empresaLocal);

// The Banrisul save checks (bank 41 only): PIX clearing ("009") only with form "45"; form "45" needs a
// key type and, unless the type is "05" (bank data), a key. Empty when the record passes, else the message.
QString VerificaPixBanrisul(int banco, const QString &compensacao, const QString &modalidade, const QString &tipoChave, const QString &chave);
// The title of those messages.
QString TituloPixBanrisul();

// The check of a typed boleto code (layout 0 bar code, 1 digitable line): empty when it passes, else the
// message. Too long a code, and a code whose check digits do not match (one too short to hold them
// included), fail; a digitable line is checked by its three field digits and then by its general digit
// (MensagemDigitoGeralLinhaDigitavel).
QString VerificaCodigoBoleto(const QString &codigo, bool linhaDigitavel);
QString MensagemDigitoGeralLinhaDigitavel();

// The forms of entry whose boleto code is checked on leaving the code edit of a page.
bool TestaCodigoBoleto(int banco, bool cnab240, const QString &modalidade);

// The four lists of a bank whose forms of entry are the database's, each for :CODIGO_BANCO: the forms of
// entry (ordered by their description), the DOC purposes, the service types and the TED purposes.
enum class ListaBanco { Modalidade, FinalidadeDoc, CompTipoServico, FinalidadeTed };
QString SQLListaBanco(ListaBanco lista);
// Whether the bank's forms of entry come from those lists (41, 422, 637, 756).
bool BancoComListas(int banco);

// The paying bank's layout (LEIAUTE_PAGFOR of KORVA_FIN.BANCO); empty for an unknown bank.
QString LeiautePagfor(korva::db::Connection &c, const QVariant &banco);

// The paying bank as a payment can be sent through it: its name and layout, read only for a bank enabled for
// electronic remittance (REMESSA_PAGAMENTO_ELETRONICO filled); both empty for any other or an unknown bank.
struct BancoRemessa
{
    QString nome;
    QString leiaute;
    // A bank without a layout cannot carry the payment: "Banco não Localizado! Por favor, verifique!".
    bool localizado() const { return !leiaute.trimmed().isEmpty(); }
};
BancoRemessa BancoModalidade(korva::db::Connection &c, const QVariant &banco);

// The favoured party's bank proposed when the paying bank is left: the one stored on the instruction, else the
// supplier's bank, else the bank of an active account of the supplier's entity. No value when the title is not
// stored; a null proposal when none of them has a bank.
std::optional<QVariant> PropostaBancoFornecedor(korva::db::Connection &c, const QVariant &titulo, const QVariant &tituloModalidade);
// What the row's account bank becomes after a proposal: a new row takes it only into an empty bank, an edited
// row always; a read-only column, or a row not being edited, keeps its value (no value returned). A null
// proposal is written as 0.
std::optional<QVariant> BancoFornecedorProposto(bool insercao, bool edicao, bool somenteLeitura, const QVariant &atual, const QVariant &proposta);

// Citibank's branches for the account credit of form "073": a statement of constant rows with the columns
// "Código" (three digits) and "Filial", and the branch of a code ("" when the code is empty or not listed).
QString SQLFilialCitiBank();
QString FilialCitiBank(korva::db::Connection &c, const QString &codigoFilial);

// Unibanco's GPS payment codes for its tax sheet: a statement of constant rows with the columns "Código" (the
// code), "Descrição" and "Tipo documento" (the kind of identifier the code asks for: "1" DEBCAD, "2" reference,
// "3" CNPJ, "6" CEI, "7" NIT/PIS/PASEP, "8" NB, "9" collection title number), ordered by "Tipo documento".
QString SQLTipoDocUnb();

// The old Bradesco DOC sheet's "Tipo DOC/TED" (CAMPO_LIVRE, "C" other holder, "D" same holder) chosen: the full
// purpose group (AdrockRadioGroup3) shown unless "D", the short one (AdrockRadioGroup4) only with "D".
EstadoModalidade TipoDocTedBradesco(const QString &campoLivre);

// A click on Banrisul's clearing house (Safra's group runs the same, reading Banrisul's): the PIX key controls
// follow the choice of PIX (item 2) while the group is enabled (no value when it is not); a form of entry other
// than the PIX transfer (any code found within "45") clears the row's key and key type while it is edited, and
// PIX is refused for it.
struct CamaraCompensacaoBanrisul
{
    std::optional<bool> pix;
    bool limpaChave = false;
    QString recusa;
};
CamaraCompensacaoBanrisul CamaraCompensacaoClick(bool grupoHabilitado, int item, const QString &modalidade, bool editando);

// The supplier's account in its register from the record (bank, agency and account with their digits).
void AtualizaContaFornecedor(korva::db::Connection &c, const korva::dataset::DataSet &linha, const QVariant &fornecedor);

// The payment code of a tax (CODIGO of KORVA_RH.PARAMETRO_PAGAMENTO_INSS, bound as text): its key and its
// description; none for an empty code, a code of 0 or one that is not registered.
struct ParametroPagamentoInss
{
    QVariant id;
    QString descricao;
};
std::optional<ParametroPagamentoInss> LeParametroPagamentoInss(korva::db::Connection &c, const QVariant &codigo);
// Whether a code is given (neither empty nor 0), and the message of one not registered.
bool CodigoPagamentoInformado(const QVariant &codigo);
QString MensagemCodigoPagamento();

// The description of the bar-code type `id` when it belongs to the bank; empty otherwise.
QString DescricaoTipoCodBar(korva::db::Connection &c, const QVariant &id, const QVariant &banco);

// Whether the supplier's registry takes the row's PIX key instead of its account: banks 341, 237, 41 and 637
// with the PIX forms "45" and "47".
bool AtualizaChavePixNoFornecedor(int banco, const QString &modalidade);
// The supplier's PIX key proposed to a row (the PIX transfer's entry): a row without a key takes the supplier's key,
// then a row without a key type the supplier's type; a supplier without them leaves both as they are.
void PropoeChavePixFornecedor(korva::db::Connection &c, korva::dataset::DataSet &linha, const QVariant &fornecedor);
// The supplier's PIX key type and key in its register.
void AtualizaChavePixFornecedor(korva::db::Connection &c, const QString &tipoChave, const QString &chave, const QVariant &fornecedor);

// The look-ups of the editor, each value bound: the banks by name (only those with electronic payment
// remittance for the paying bank), result the code; the bar-code types of a bank by description, result the
// key; the tax payment codes by description, result the code.
PesquisaCadastro PesquisaBancoModalidade(bool somenteRemessa);
PesquisaCadastro PesquisaTipoCodBarBanco(const QVariant &banco);
PesquisaCadastro PesquisaCodigoPagamento();

// The checks of the favoured account's bank (CODIGO_BANCO_FORNECEDOR) on leaving its edit, by page: A (Santander,
// Itaú, Banco Real, Unibanco, CitiBank) the name, or cleared without a code; B (Banco do Brasil) the name of a given
// code, and an account at bank 1 empties the clearing code; C (Bradesco "CNAB 240") as A, an unknown bank told and
// the focus given back; D (SICOOB, Safra, Sofisa, Banrisul) the name of a given code, an unknown bank told, its name
// cleared and the exit refused; E (HSBC) the name of a code other than 0; F (the old Bradesco page's tracked titles)
// the name, and the panel of the tracked title's bar-code data shown for a bank other than 237. `nome` gives a bank's
// name (empty when there is none).
enum class RegraBancoConta { A, B, C, D, E, F };
struct ResultadoBancoConta
{
    bool gravaNome = false;        // BANCO_CREDITO takes `nome`
    QString nome;
    bool limpaCompensacao = false; // CODIGO_COMPENSACAO emptied
    QString mensagem;              // an error to show
    bool recusa = false;           // the exit is refused (the focus stays)
    bool focaEdit = false;         // the focus goes back to the edit (the exit completes)
    std::optional<bool> painelDados;
};
ResultadoBancoConta VerificaBancoConta(RegraBancoConta regra, const QVariant &codigo, const std::function<QString(const QVariant &)> &nome);

// The defaults an exit writes into the row, by the control left: the favoured party's name (DBEdit32, DBEdit4,
// edtSofisaFavorecido, edtBanrisulFavorecido, edtSafraFavorecido) gives a name without a person type the type of
// its document (14 digits "J", else "F"; a type chosen is kept); HSBC's document and account type (DBEdit5,
// AdrockDBRadioGroup6) an empty FINALIDADE_DOC 20; the old Bradesco page's balance-check time
// (AdrockDBDateTimeEdit4) a CAMPO_LIVRE other than "C" or "D" "C"; the account type of its tracked titles' sheet
// (cxDBRadioGroup10, while the document type is offered) an empty TIPO_DOCUMENTO "01"; the DOC/TED type
// (AdrockRadioGroup2) an empty FINALIDADE_DOC 1. Other controls write nothing.
void DefaultSaidaCampo(const QString &controle, korva::dataset::DataSet &linha);

// The old Bradesco page (bank 237 in a layout other than "CNAB 240") and HSBC's (399) arrange their sheets
// themselves from the form of entry: when an entry of their list is chosen (`mostrando` false: the code and the
// entry's writes with it) and again when the window is shown (`mostrando` true: only the codes the showing
// knows, without writes but the old Bradesco account credit's instruction and a new row's document type, and
// without HSBC's bank defaults; the old Bradesco tracked titles' sheet keeps its state). What the window still
// runs: the exit of a supplier-bank edit ("edBanco" on the old Bradesco boleto sheet, "DBEdit6" on HSBC's account
// sheet, "DBEdit13" on its collection sheet) and the old Bradesco DOC/TED type's click.
struct FolhaFormaLancamento
{
    EstadoModalidade estado;
    QString saidaBanco;
    bool tipoDocTed = false;
};
FolhaFormaLancamento FolhaBradescoPagfor(const QString &codigo, bool novo, const QVariant &bancoFornecedor, bool mostrando);
FolhaFormaLancamento FolhaHSBC(const QString &codigo, bool novo, const QVariant &bancoFornecedor, bool mostrando);

} // namespace korva::payables
