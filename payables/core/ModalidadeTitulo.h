#pragma once

#include "payables/core/FormaLancamento.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::payables {

// The payment instructions of a payable title (KORVA_FIN.TITULO_PAGAR_MODALIDADE): the row query with
// the supplier's defaults, the totals, the defaults of a new row and the checks of every save.

// The published check-digit rules of a CNPJ (14 digits) and a CPF (11 digits). The usual punctuation
// (".", "/", "-") and blanks are ignored; any other character, a wrong length or a number made of one
// repeated digit fails.
bool ValidaCNPJ(const QString &cnpj);
bool ValidaCPF(const QString &cpf);

// The columns of a row that the window writes, in the insert's order (the key first).
const QStringList &ColunasModalidade();

// The row query (:SEQUENCIAL_TITULO_PAGAR): the favoured account and the PIX data defaulted from the
// supplier (and from the first active account of its entity), the social-security parameter, the
// instructed, accepted and rejected totals of the title and the digitable line in four blocks, then the
// stored columns. Only rows of a title whose supplier is registered are listed.
QString SQLTituloModalidade();
// The update statements of the rows (the old key as :OLD_ID_TITULO_PAGAR_MODALIDADE).
QString SQLInsereModalidade();
QString SQLAlteraModalidade();
QString SQLExcluiModalidade();
// The totals (:SEQUENCIAL_TITULO_PAGAR): VALOR_TOTAL (instructed less rejected) and
// VALOR_MODALIDADE_BAIXADA (rows a payment is tied to), one row per instruction, none without.
QString SQLTotalModalidade();

struct TotalModalidade
{
    double valorTotal = 0;
    double valorBaixada = 0;
};
// The stored totals of the title (zeros without rows).
TotalModalidade LeTotalModalidade(korva::db::Connection &c, const QVariant &chave);

// The sum of the title's payments that no instruction is tied to (a reversal is stored as a negative
// payment).
double TotalBaixadoSemModalidade(korva::db::Connection &c, const QVariant &chave);

// VALOR_CARTEIRA of an unsettled title after its rows were read: X is what is left to pay (net value less
// the payments not tied to a row), L what the rows instruct (less the rejected). Without rows X, with
// rows and X > 0 X - L, never below 0; nothing to change with rows and X <= 0.
std::optional<double> ValorCarteira(double aInstruir, double lancado, bool possuiLinhas);

// The payment-modality editor as the save checks see it; every member has a neutral default, so that
// a row posted without an editor still passes.
class EditorModalidadeRegras
{
public:
    virtual ~EditorModalidadeRegras() = default;
    // The modality bank's layout ("CNAB 240" selects the second layout of bank 237).
    virtual QString leiaute_pagfor() const { return {}; }
    // Copies what was typed in the editor's bar-code field grid into the row (all fields).
    virtual void SetaValorCampoBoleto(bool todos) { Q_UNUSED(todos); }
    virtual void focaValor() {}
    virtual void focaModalidade() {}
};

// A new row (Q_Titulo_ModalidadeAfterInsert): key from the sequence, the title, "01" "Crédito Conta
// Corrente", the zero amounts and index 1, the amount the stored rows leave of the title's updated
// value, and the account type "2" when the supplier's is "2", else "1".
void Q_Titulo_ModalidadeAfterInsert(korva::dataset::Query &linha, const korva::dataset::DataSet &titulo, const QVariant &fornecedor);

// The person type a favoured document stands for: "J" for the 14 digits of a CNPJ, "F" for the 11 of a CPF
// (punctuation aside), empty for anything else.
QString TipoPessoaPeloDocumento(const QString &documento);
// Puts the row's favoured person type (TIPO_PESSOA_FAVORECIDO) in line with its document (CNPJ_CPF_FAVORECIDO)
// when the document is a CNPJ or a CPF; a type without such a document is kept.
void AjustaTipoPessoaFavorecido(korva::dataset::DataSet &linha);

// The favoured party's document ("validar_cnpj_cpf" = 1 only): empty when it passes, else the message.
QString VerificaCnpjCpfFavorecido(const korva::dataset::DataSet &linha);

// The checks of a row before it is stored (Q_Titulo_ModalidadeBeforePost), in order (after the favoured
// person type is put in line with its document): the bank's PIX and
// favoured-party checks, the editor's bar-code fields, the amount against the title's net value, the
// boleto's value, the account check digits of bank 237 form "31", the banks' same-bank rules, and the
// clearing of fields that do not belong to the form of entry. A refusal shows its message and aborts
// with the row still in edit.
void Q_Titulo_ModalidadeBeforePost(korva::dataset::Query &linha, const korva::dataset::DataSet &titulo, EditorModalidadeRegras *editor);

// The new-row defaults of a bank whose forms of entry are the database's (41 Banrisul, 422 Safra, 637 Sofisa, 756
// Sicoob), run after the page set-up while the row is inserted, for the row's MODALIDADE_PAGAMENTO: the person "F"
// and contributor 2 with a bank of 0 cleared, then by the code's group (account credit, collection, tax, Sofisa's
// PIX; a code in no group gets only those first writes) the columns cleared and defaulted (`estado.grava`, in
// order, with the clearing-house group enabled or not). `anterior` is the code the defaults last ran for (the
// editor's V_ModalidadePagamento): an account credit coming from a code outside the bank's previous-code list drops
// the bar-code type. Nothing for a row not inserted or another bank.
struct InicializacaoBanco
{
    EstadoModalidade estado;
    bool limpaCodigoBarra = false;       // the collection sheet's bar-code edit emptied
    bool limpaRotulos = false;           // its supplier-bank name and bar-code-type labels emptied
    bool fechaGrade = false;             // the boleto field grid closed
    bool chaveFornecedor = false;        // Banrisul's PIX transfer: the supplier's key
    std::optional<QString> modalidade;   // what V_ModalidadePagamento becomes (no value: unchanged)
};
InicializacaoBanco InicializaCamposBanco(const korva::dataset::DataSet &linha, int banco, bool novo, const QString &anterior);

} // namespace korva::payables
