#pragma once

#include <QChar>
#include <QString>

namespace korva::payables {

// The PIX key of a payment instruction as it is typed: the kind of key (TIPO_CHAVE), the length each kind
// allows, the keystrokes it accepts with the "+55" country prefix of a telephone key, and the checks when
// the key is left.

// The kinds in the order of the key-type groups (the item index); "Dados Bancários" only on Banrisul.
enum class TipoChavePix { Nenhum = -1, Telefone = 0, Email = 1, CpfCnpj = 2, Aleatoria = 3, DadosBancarios = 4 };

// The kind of a stored TIPO_CHAVE ("01" to "05"; anything else none) and back ("" for none).
TipoChavePix TipoChavePixDeCodigo(const QString &tipoChave);
QString CodigoTipoChavePix(TipoChavePix tipo);
// The kind of a group's item index (-1 and unknown items: none).
TipoChavePix TipoChavePixDeItem(int item);

// The most characters a key of the kind may hold: 14 for a telephone (with "+55") and a CPF/CNPJ, 77 for an
// e-mail, 40 otherwise.
int LimiteChavePix(TipoChavePix tipo);

// What a keystroke does to the key before it takes effect: whether the character is taken (a telephone or
// CPF/CNPJ key takes only digits and backspace), and the key's text beforehand (a telephone key holding
// exactly one digit gets "+55" in front, on any keystroke, so the next digit follows the prefix).
struct TeclaChavePix
{
    bool aceita = true;
    QString texto;
    bool prefixada = false; // the text was changed (the caret goes to its end)
};
TeclaChavePix FiltraTeclaChavePix(TipoChavePix tipo, const QString &texto, QChar tecla);

// The check of a key being left: an e-mail that is not blank without "@", a CPF/CNPJ whose trimmed length is
// neither 0, 11 nor 14. Returns the message, or empty.
QString VerificaChavePix(TipoChavePix tipo, const QString &chave);
// The key as it is kept once it passed: upper case, whatever the kind.
QString NormalizaChavePix(const QString &chave);

// Banrisul: whether the favoured party's account (bank, agency and account with their digits, and the bank's
// look-up) is locked for the key type chosen. A real key (telephone, e-mail, CPF/CNPJ, random) locks it while the
// key-type group is enabled; "Dados Bancários", no type or a disabled group leave it free.
bool ContaBloqueadaPorChavePix(bool grupoHabilitado, TipoChavePix tipo);

} // namespace korva::payables
