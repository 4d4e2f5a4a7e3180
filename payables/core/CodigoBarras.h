#pragma once

#include <QDate>
#include <QList>
#include <QVariant>
#include <QString>
#include <QStringList>

namespace korva::dataset {
class DataSet;
class Field;
}
namespace korva::db {
class Connection;
}

namespace korva::payables {

// The codes of the payment-modality editor that are worked out without the database: a boleto's digitable
// line turned into its bar code, and the collection bar code of bills and taxes (44 digits, first digit 8)
// with its four-block digitable line, its value and its due date.

// A boleto's 47-digit digitable line as its 44-digit bar code: bank and currency (line 1-4), the general
// check digit (33), the due-date factor and the value (34-47), then the free field (5-9, 11-20, 22-31). No
// character is checked; a shorter line gives a shorter code.
QString LinhaDigitavelParaCodBarra(const QString &linha);

// The boleto page's code as the row stores it in CODIGO_BARRA_BOLETO: the bar code as typed, or the bar code
// of a typed digitable line.
QString CodigoBarraBoletoDigitado(const QString &texto, bool linhaDigitavel);

// A collection bar code taken apart.
struct CodBarFEBRABAN
{
    QString codigoBarra;
    QStringList blocos;       // the digitable line's four blocks, 12 digits each (11 of the code and their digit)
    QDate dataVencimento;     // invalid: the code carries no due date (or one before the title's issue)
    double valor = 0;         // in reais
    // The four blocks joined (48 characters).
    QString linhaDigitavel() const { return blocos.join(QString()); }
};

// The modulus of a collection code's check digits by its value identifier (position 3): 10 for "6" and "7",
// else 11.
int ModuloContaTributo(QChar identificadorValor);

// The due date a collection code carries: the first eight characters of its free field (positions 20-44, or
// 24-44 in segment "6") as year, month and day, when they form a date not before the title's issue date
// (`emissao`; an invalid issue date does not limit it). Invalid when there is none.
QDate VencimentoContaTributo(const QString &codigo, const QDate &emissao);
// Whether a 44-character code carries a due date.
bool CodBarraContaTributoTemVencimento(const QString &codigo, const QDate &emissao);

// The messages of the collection codes.
QString MensagemQuantidadeCodigoBarra();
QString MensagemDigitoContaTributo();
QString MensagemTamanhoBloco();
QString MensagemBloco1();
QString MensagemDigitoBloco();

// Decodes a collection bar code into `r`: the value (positions 5-15 in cents), the due date and the four
// blocks with their check digits. A code that is not 44 digits gives MensagemQuantidadeCodigoBarra(), a general
// check digit (position 4) that does not match the one computed over positions 1-3 and 5-44 gives
// MensagemDigitoContaTributo(); `r` is then left empty. Returns the message, or empty.
QString DecodificaCodBarraContaTributo(const QString &codigo, const QDate &emissao, CodBarFEBRABAN &r);

// The check of the digitable-line block `indice` (0 to 3) of `blocos` when it is left, in this order: an empty
// block passes; a block of other than 12 digits gives MensagemTamanhoBloco(); block 1 not complete yet
// MensagemBloco1(); a twelfth digit that does not match the first eleven (modulus by block 1's third
// character) MensagemDigitoBloco(). Returns the message, or empty.
QString VerificaBlocoLinhaDigitavel(const QStringList &blocos, int indice);

// The bar code of four complete blocks (the first eleven digits of each); empty unless each holds 12 characters.
QString CodigoBarraDosBlocos(const QStringList &blocos);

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

// The message of a code of `tamanho` characters shorter than its field map reaches (`posicaoMaxima`).
QString MensagemCodigoInsuficiente(int posicaoMaxima, qsizetype tamanho);
// Takes the code apart into the record by the field map: every mapped column cleared, then filled with its
// piece in the map's order (VALOR_DOCUMENTO as that number divided by 100; a column named again gets the next
// piece appended, a floating-point value written as "0.##" first). A code shorter than the highest position
// the map reaches gives the message above and changes nothing; returns the message or empty. A piece of
// VALOR_DOCUMENTO that is no number raises (the columns stay cleared).
QString DecompoeCodigoBoleto(const QString &codigo, const QList<CampoBoleto> &mapa, korva::dataset::DataSet &linha);

// Keeps the code typed on a boleto page in the row, so that the remittance has the boleto it pays:
// CODIGO_BARRA_BOLETO the bar code (that of a typed digitable line) and, for a digitable line,
// LINHA_DIGITAVEL_BOLETO the line, as typed (without the blanks around it). A column the field map fills keeps the map's value;
// an empty code (or "!") changes nothing.
void GuardaCodigoBoleto(const QString &texto, bool linhaDigitavel, const QList<CampoBoleto> &mapa, korva::dataset::DataSet &linha);

// One row of the boleto field grid: the field's description, the record's value as text (floating-point
// values as money in pt-BR, "1.050,60"; an empty value as one blank) and its column.
struct LinhaGradeBoleto
{
    QString descricao;
    QString valor;
    QString nomeCampo;
};
QList<LinhaGradeBoleto> GradeBoleto(const QList<CampoBoleto> &mapa, const korva::dataset::DataSet &linha);
// A grid value written back into its column: a money column reads the grid's text with or without its
// thousands separators ("1.050,60" or "1050,6"); any other column takes the text.
void EscreveValorCampoBoleto(korva::dataset::Field &campo, const QString &texto);

} // namespace korva::payables
