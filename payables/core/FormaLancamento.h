#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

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
    bool grade = false;
    // The value the run writes last into `coluna` (invalid: not written).
    QVariant gravado(const QString &coluna) const;
};

// What the rules read of the record and its title.
struct EntradaModalidade
{
    int banco = 0;
    bool cnab240 = false;           // bank 237: the paying bank's layout is "CNAB 240"
    QString modalidade;             // MODALIDADE_PAGAMENTO
    int pagamentoFgts = 0;          // PAGAMENTO_FGTS
    bool novo = false;              // the record is being inserted
    bool editando = false;          // in edit or insert
    int codigoFavorecido = 0;       // the title's CODIGO_FAVORECIDO
    int bancoFornecedor = 0;        // CODIGO_BANCO_FORNECEDOR (0 when empty)
};

// The control rules of the record's bank and form of entry (a bank without rules gives only the common
// start: the Bradesco "CNAB 240" PIX sheet and the observation panel hidden).
EstadoModalidade HabilitaCamposModalidade(const EntradaModalidade &e);

// The Banco do Brasil list's entry `indice` (-1: none chosen) on a record of bank 1: its code and writes.
EstadoModalidade DefineFormaLancamentoBB(int indice, bool novo);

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
// included), fail.
QString VerificaCodigoBoleto(const QString &codigo, bool linhaDigitavel);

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

// The supplier's account in its register from the record (bank, agency and account with their digits).
void AtualizaContaFornecedor(korva::db::Connection &c, const korva::dataset::DataSet &linha, const QVariant &fornecedor);

// The boleto field map of a bar-code type for one layout (0 bar code, 1 digitable line), by the lines'
// order; lines naming a column a boleto may not fill are left out.
struct CampoBoleto
{
    QString descricao;
    QString nomeCampo;
    int posicao = 0;
    int tamanho = 0;
};
QList<CampoBoleto> CamposBoleto(korva::db::Connection &c, const QVariant &idTipoCodBar, int layout);

// The message of a code shorter than its field map reaches.
QString MensagemCodigoInsuficiente();
// Takes the code apart into the record by the field map: every mapped column cleared, then filled with its
// piece (VALOR_DOCUMENTO as that number divided by 100). A code shorter than the highest position the map
// reaches gives the message above and changes nothing; returns the message or empty.
QString DecompoeCodigoBoleto(const QString &codigo, const QList<CampoBoleto> &mapa, korva::dataset::DataSet &linha);

// One row of the boleto field grid: the field's description, the record's value as text (floating-point
// values as "0.##", an empty value as one blank) and its column.
struct LinhaGradeBoleto
{
    QString descricao;
    QString valor;
    QString nomeCampo;
};
QList<LinhaGradeBoleto> GradeBoleto(const QList<CampoBoleto> &mapa, const korva::dataset::DataSet &linha);

} // namespace korva::payables
