/*
 * Builds the SQL that reads and writes the payment modalities of a payable title, fills a new row
 * and checks it before it is stored. ColunasModalidade is the common column list of the select,
 * insert and update statements. Q_Titulo_ModalidadeAfterInsert gives a new row its key, defaults
 * and proposed value, and Q_Titulo_ModalidadeBeforePost corrects, completes or refuses the row.
 * InicializaCamposBanco works out what a bank and form reset and hands it back as a plan, without
 * touching the row. Totals are read from the database, so the current row's unsaved value has to
 * be added by hand.
 */
#include "payables/core/ModalidadeTitulo.h"

#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "payables/core/ChavePix.h"
#include "payables/core/Recusa.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/formats/Rounding.h"

#include <QSet>

using namespace korva::globals;

namespace korva::payables {

using db::Params;
using db::ParamType;

namespace {

// The digits and the (upper-case) letters of a document typed with or without its punctuation; empty when anything
// else is in it. Only a CNPJ may hold letters.
QString caracteresDocumento(const QString &documento)
{
    QString out;
    for (const QChar ch : documento) {
        // The ranges are ASCII ones: a lower-case letter or a digit of another script makes the
        // whole document unusable, while "12.345.678/0001-95" gives its 14 digits.
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')))
            out += ch;
        else if (ch != QLatin1Char('.') && ch != QLatin1Char('/') && ch != QLatin1Char('-') && !ch.isSpace())
            return {};
    }
    return out;
}

bool repetido(const QString &digitos)
{
    // Needs a non-empty text, as front() has nothing to give otherwise; the callers test the
    // length first and rely on the short-circuit.
    return digitos.count(digitos.front()) == digitos.size();
}

} // namespace

bool ValidaCNPJ(const QString &cnpj)
{
    const QString d = caracteresDocumento(cnpj);
    // A number made of one repeated character, such as 14 zeros, can satisfy the check digits, so
    // it is refused separately.
    return d.size() == 14 && !repetido(d) && fiscal::cnpjValido(d);
}

bool ValidaCPF(const QString &cpf)
{
    const QString d = caracteresDocumento(cpf);
    // Letters survive caracteresDocumento because a CNPJ may hold them, so a CPF has to be tested
    // for digits only. Repeated digits such as 111.111.111-11 satisfy the check-digit arithmetic
    // and need their own refusal.
    if (d.size() != 11 || SomenteNumeros(d) != d || repetido(d))
        return false;
    // The second digit is computed over the first as well. For 123.456.789-09, the digit of
    // 123456789 is compared with 0 and that of 1234567890 with 9.
    return DigitoModulo11(d.left(9), 11, false) == d.mid(9, 1) && DigitoModulo11(d.left(10), 11, false) == d.mid(10, 1);
}

namespace {

// The columns the row query defaults from the supplier, each under its own name.
const QStringList &colunasPadrao()
{
    // SQLTituloModalidade selects these through COALESCE under the same names and leaves them out
    // of the columns copied straight from the row. A column given a supplier default there has to
    // be listed here too, or its name comes twice in the result.
    static const QStringList list = {
        QStringLiteral("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"),
        QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("TIPO_PESSOA_FAVORECIDO"),
        QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX")};
    return list;
}

} // namespace

const QStringList &ColunasModalidade()
{
    // The key has to stay first, because SQLAlteraModalidade drops the first entry from its SET
    // list. The text is split at single spaces: a missing one would join two names, a doubled one
    // would add an empty name. A name added here enters the row query, the insert and the update
    // alike.
    static const QStringList list = QStringLiteral(
        "ID_TITULO_PAGAR_MODALIDADE SEQUENCIAL_TITULO_PAGAR VALOR MODALIDADE_PAGAMENTO RAZAO_SOCIAL_FAVORECIDO TIPO_PESSOA_FAVORECIDO "
        "CNPJ_CPF_FAVORECIDO CODIGO_BANCO_FORNECEDOR CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR CONTA_CORRENTE_FORNECEDOR "
        "DIGITO_CONTA_FORNECEDOR TIPO_DOCUMENTO CAMPO_LIVRE FINALIDADE_DOC TIPO_CONTA INSTRUCAO CARTEIRA VALOR_DOCUMENTO "
        "FATOR_VENCIMENTO CODIGO_BANCO CODIGO_EMPRESA_LOCAL DIGITO_CODIGO_BARRA NOSSO_NUMERO HORA_CONSULTA_SALDO "
        "CODIGO_BANCO_MODALIDADE CODIGO_COMPENSACAO ID_PARAMETRO_PAGAMENTO_INSS DESCRICAO_MODALIDADE TIPO_CONTRIBUINTE "
        "ID_CONTRIBUINTE NOME_CONTRIBUINTE CODIGO_RECEITA_TRIBUTO NUMERO_REFERENCIA_TRIBUTO CODIGO_DIVIDA_ATIVA INSCRICAO_ESTADUAL "
        "NUMERO_PARCELA_NOTIFICACAO EXERCICIO RENAVAM UNIDADE_FEDERATIVA CODIGO_MUNICIPIO PLACA VALOR_RECEITA_BRUTA_ACUMULADA "
        "PAGAMENTO_FGTS ID_FGTS NUMERO_LACRE_CONECT_SOCIAL DIGITO_LACRE_CONECT_SOCIAL CODIGO_FILIAL LINHA_DIGITAVEL_BOLETO "
        "VALOR_HONORARIO CODIGO_INDICE CODIGO_BARRA_BOLETO VALOR_OUTRAS_ENTIDADES ID_TIPO_CODBAR NOVO_RENAVAM CODIGO_RASTREAMENTO "
        "RECONHECIMENTO_DIVIDA CODIGO_MOTIVO_ALEGACAO MOEDA DATA_VENCIMENTO_BOLETO DATA_PAGAMENTO_BOLETO RAZAO_SOCIAL_PAGADOR "
        "TIPO_PESSOA_PAGADOR CNPJ_CPF_PAGADOR RAZAO_SOCIAL_SACADOR TIPO_PESSOA_SACADOR CNPJ_CPF_SACADOR TIPO_CHAVE CHAVE_PIX "
        "PIX_QRCODE INDICATIVO_FORMA_PAGAMENTO COMP_TIPO_SERVICO FINALIDADE_TED").split(QLatin1Char(' '));
    return list;
}

QString SQLTituloModalidade()
{
    QString armazenadas;
    for (const QString &col : ColunasModalidade())
        if (!colunasPadrao().contains(col))
            armazenadas += QStringLiteral(",\n       M.") + col;
    // Bank details fall back column by column from the row to the supplier and then to an account
    // of the supplier's entity; person type and PIX key stop at the supplier. MIN picks a single
    // active account, so several accounts do not multiply the rows. The three totals cover the
    // whole title and repeat on every row. The boleto's line is cut into four blocks of 12, from
    // positions 1, 13, 25 and 37.
    return QStringLiteral(
               "SELECT /*PRG #4044*/\n"
               "       COALESCE(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO, CCE.CODIGO_BANCO) CODIGO_BANCO_FORNECEDOR,\n"
               "       COALESCE(M.CODIGO_AGENCIA_FORNECEDOR, F.CODIGO_AGENCIA, CCE.AGENCIA) CODIGO_AGENCIA_FORNECEDOR,\n"
               "       COALESCE(M.DIGITO_AGENCIA_FORNECEDOR, F.DIGITO_AGENCIA, CCE.DIGITO_AGENCIA) DIGITO_AGENCIA_FORNECEDOR,\n"
               "       COALESCE(M.CONTA_CORRENTE_FORNECEDOR, F.CONTA_CORRENTE_FORNECEDOR, CCE.CONTA) CONTA_CORRENTE_FORNECEDOR,\n"
               "       COALESCE(M.DIGITO_CONTA_FORNECEDOR, F.DIGITO_CONTA_CORRENTE, CCE.DIGITO_CONTA) DIGITO_CONTA_FORNECEDOR,\n"
               "       COALESCE(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA) TIPO_PESSOA_FAVORECIDO,\n"
               "       COALESCE(M.TIPO_CHAVE, F.TIPO_CHAVE) TIPO_CHAVE,\n"
               "       COALESCE(M.CHAVE_PIX, F.CHAVE_PIX) CHAVE_PIX,\n"
               "       INSS.CODIGO CODIGO_PARAMETRO_PAG_INSS,\n"
               "       SUBSTR(INSS.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"
               "       (SELECT COALESCE(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
               "          JOIN KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I ON I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE\n"
               "         WHERE M2.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND I.RETORNO = 'O') VALOR_TOTAL_LIQUIDADO,\n"
               "       (SELECT COALESCE(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
               "          JOIN KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I ON I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE\n"
               "         WHERE M2.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND I.RETORNO = 'R') VALOR_TOTAL_REJEITADO,\n"
               "       (SELECT COALESCE(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
               "         WHERE M2.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) VALOR_TOTAL_LANCADO,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4")
        + armazenadas
        + QStringLiteral(
               "\n  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
               "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE =\n"
               "       (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2\n"
               "         WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)\n"
               "  LEFT JOIN KORVA_RH.PARAMETRO_PAGAMENTO_INSS INSS ON INSS.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
               " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE");
}

QString SQLInsereModalidade()
{
    const QStringList &cols = ColunasModalidade();
    QStringList valores;
    for (const QString &c : cols)
        valores << QLatin1Char(':') + c;
    return QStringLiteral("INSERT /*PRG #4044*/ INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (") + cols.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString SQLAlteraModalidade()
{
    QStringList sets;
    // mid(1) skips the key, which is not rewritten; the WHERE clause finds the row by the key's
    // OLD_ value.
    for (const QString &c : ColunasModalidade().mid(1))
        sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
}

QString SQLExcluiModalidade()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
}

QString SQLTotalModalidade()
{
    // The first figure is the title's instructed total less the modalities returned as 'R', the
    // second the sum of those that have a payment. With modalities of 100, 50 and 30, the 30
    // rejected and the 50 paid, they are 150 and 50. EXISTS counts a modality once even if several
    // payments point to it. The outer select yields one identical row per modality, and none for a
    // title without modalities.
    return QStringLiteral(
        "SELECT /*PRG #4044*/\n"
        "       (SELECT COALESCE(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
        "         WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR)\n"
        "     - (SELECT COALESCE(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
        "          JOIN KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I ON I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE\n"
        "         WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR AND I.RETORNO = 'R') VALOR_TOTAL,\n"
        "       (SELECT COALESCE(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
        "         WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
        "           AND EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "                        WHERE P.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE)) VALOR_MODALIDADE_BAIXADA\n"
        "  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
}

TotalModalidade LeTotalModalidade(db::Connection &c, const QVariant &chave)
{
    const db::ResultSet r = c.query(SQLTotalModalidade(), Params{}.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave.toDouble(), ParamType::Float));
    // No row means that the title has no modality yet, which gives the default total; otherwise
    // the rows are alike and the first is enough.
    if (r.isEmpty())
        return {};
    return {r.value(0, 0).toDouble(), r.value(0, 1).toDouble()};
}

double TotalBaixadoSemModalidade(db::Connection &c, const QVariant &chave)
{
    // Covers the payments that VALOR_MODALIDADE_BAIXADA leaves out, those made without a modality;
    // COALESCE makes it 0 when there are none.
    return c.scalar(QStringLiteral("SELECT /*PRG #4044*/ COALESCE(SUM(P.VALOR_BRUTO), 0) "
                                   "  FROM KORVA_FIN.PAGAMENTO_TITULO P "
                                   " WHERE P.SEQUENCIAL_TITULO_PAGAR = :K AND P.ID_TITULO_PAGAR_MODALIDADE IS NULL"),
                    Params{}.set(QStringLiteral("K"), chave.toDouble(), ParamType::Float))
        .toDouble();
}

std::optional<double> ValorCarteira(double aInstruir, double lancado, bool possuiLinhas)
{
    // The first row is offered the whole amount to instruct, and `lancado` is ignored.
    if (!possuiLinhas)
        return std::max(aInstruir, 0.0);
    // With rows present and nothing left to instruct there is no value at all, which the caller
    // can tell from 0.
    if (aInstruir <= 0)
        return std::nullopt;
    // 500 to instruct with 200 entered gives 300; with 600 entered it gives 0, not -100.
    return std::max(aInstruir - lancado, 0.0);
}

void Q_Titulo_ModalidadeAfterInsert(dataset::Query &linha, const dataset::DataSet &titulo, const QVariant &fornecedor)
{
    const QVariant chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    linha.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).SetValue(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE")));
    linha.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(chave);
    linha.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("01"));
    linha.FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).SetValue(QStringLiteral("Crédito Conta Corrente"));
    linha.FieldByName(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")).SetValue(0);
    linha.FieldByName(QStringLiteral("PAGAMENTO_FGTS")).SetValue(0);
    linha.FieldByName(QStringLiteral("VALOR_OUTRAS_ENTIDADES")).SetValue(0);
    linha.FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(1);
    // The row being inserted is not in the database yet, so it does not count against itself.
    const TotalModalidade total = LeTotalModalidade(linha.connection(), chave);
    // Proposes the updated value less the modalities instructed and not yet paid. With 1000
    // updated, 600 instructed and 200 of that paid, the proposal is 1000 - (600 - 200) = 600.
    linha.FieldByName(QStringLiteral("VALOR"))
        .SetValue(titulo.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat() - (total.valorTotal - total.valorBaixada));
    const QVariant tipoConta = linha.connection().scalar(
        QStringLiteral("SELECT TIPO_CONTA FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
        Params{}.set(QStringLiteral("CODIGO_FORNECEDOR"), fornecedor.toDouble(), ParamType::Float));
    // Only a trimmed "2" counts as 2; a null, an unknown supplier or any other text falls to "1".
    linha.FieldByName(QStringLiteral("TIPO_CONTA")).SetValue(tipoConta.toString().trimmed() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
}

QString TipoPessoaPeloDocumento(const QString &documento)
{
    // For a CPF the shape alone counts, 11 characters that are all digits; the check digits are
    // left to ValidaCPF. An empty result means that the document does not decide the type.
    const QString d = caracteresDocumento(documento);
    if (fiscal::formatoCnpj(d))
        return QStringLiteral("J");
    return d.size() == 11 && SomenteNumeros(d) == d ? QStringLiteral("F") : QString();
}

void AjustaTipoPessoaFavorecido(dataset::DataSet &linha)
{
    dataset::Field *documento = linha.FindField(QStringLiteral("CNPJ_CPF_FAVORECIDO"));
    dataset::Field *tipo = linha.FindField(QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
    if (!documento || !tipo)
        return;
    const QString pelo = TipoPessoaPeloDocumento(documento->AsString());
    // An undecided document keeps the type already stored, and an equal type is not written again.
    if (!pelo.isEmpty() && tipo->AsString() != pelo)
        tipo->SetValue(pelo);
}

QString VerificaCnpjCpfFavorecido(const dataset::DataSet &linha)
{
    // The whole check depends on this setting; any value other than 1 accepts the row unchecked.
    if (LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).toInt() != 1)
        return {};
    const QString nome = linha.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).AsString().trimmed();
    const QString documento = linha.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString().trimmed();
    // A payee left wholly blank passes. A name without a document goes on and is refused below.
    if (nome.isEmpty() && documento.isEmpty())
        return {};
    // Type "J" is checked as a CNPJ and everything else, an empty type included, as a CPF.
    // Q_Titulo_ModalidadeBeforePost adjusts the type first, so by then it agrees with a
    // recognisable document.
    if (linha.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).AsString() == QLatin1String("J"))
        return !documento.isEmpty() && ValidaCNPJ(documento) ? QString() : QStringLiteral("CNPJ do Favorecido inválido !");
    return !documento.isEmpty() && ValidaCPF(documento) ? QString() : QStringLiteral("CPF do Favorecido inválido !");
}

namespace {

using internal::recusa;

bool vazio(const dataset::Field &f)
{
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

void verificaFavorecido(const dataset::DataSet &linha)
{
    if (const QString m = VerificaCnpjCpfFavorecido(linha); !m.isEmpty())
        recusa(m, core::mtError);
}

// The PIX checks (a) to (d), then every field of `obrigatorios` filled, else `mensagem`.
void verificaPix(dataset::DataSet &linha, bool chave, const QStringList &obrigatorios, const QString &mensagem)
{
    // `chave` is true for a payment by key; it is false for one by QR code, where the key and its
    // type are not examined.
    dataset::Field &tipoChave = linha.FieldByName(QStringLiteral("TIPO_CHAVE"));
    const QString chavePix = linha.FieldByName(QStringLiteral("CHAVE_PIX")).AsString();
    if (chave) {
        if (!tipoChave.IsNull() && chavePix.isEmpty())
            recusa(QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."), core::mtWarning);
        // The same rules as leaving the key's edit; a key of blanks is left to the required fields below.
        if (const QString m = VerificaChavePix(TipoChavePixDeCodigo(tipoChave.AsString()), chavePix); !m.isEmpty())
            recusa(m, core::mtError);
    }
    dataset::Field &tipoConta = linha.FieldByName(QStringLiteral("TIPO_CONTA"));
    // Pads the one-digit codes that Q_Titulo_ModalidadeAfterInsert stores: "1" becomes "01". A
    // padded code matches neither test, so posting again changes nothing.
    if (tipoConta.AsString() == QLatin1String("1") || tipoConta.AsString() == QLatin1String("2"))
        tipoConta.SetValue(QString(QLatin1Char('0') + tipoConta.AsString()));
    for (const QString &campo : obrigatorios)
        if (vazio(linha.FieldByName(campo)))
            recusa(mensagem, core::mtWarning);
}

int numero(const dataset::Field &f)
{
    // "01" gives 1, while a null, a blank or a code of letters such as "CC" gives 0 and so matches
    // none of the numbered cases.
    return f.AsString().trimmed().toInt();
}

QString doisDigitos(const dataset::Field &f)
{
    // The code comes back exactly as stored, neither trimmed nor padded, so "1" does not equal
    // "01" here, though numero() treats them alike.
    return f.AsString();
}

QString valor000(double v)
{
    // Amounts are compared as texts with two decimals, so that binary residues do not make equal
    // values differ: 150 and 150.001 both give "150.00".
    return QString::number(formats::RoundHalfAwayFromZero(v, 2), 'f', 2);
}

void verificaContas(dataset::DataSet &linha)
{
    const QString agencia = linha.FieldByName(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")).AsString().trimmed();
    const QString conta = linha.FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).AsString().trimmed();
    // Punctuation is refused first, because the check digit below is computed from the whole text
    // of the account.
    if (conta.contains(QLatin1Char('.')) || conta.contains(QLatin1Char('-')))
        recusa(QStringLiteral("Atenção! A Conta Corrente informada(") + conta
                   + QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!"),
               core::mtWarning);
    // The digits of the account's register are checked, not overwritten: an empty one is filled, a
    // different one is refused so that the register gets corrected.
    const struct
    {
        const char *campo;
        QString numero;
        const char *nome;
    } digitos[] = {{"DIGITO_AGENCIA_FORNECEDOR", agencia, "Agência"}, {"DIGITO_CONTA_FORNECEDOR", conta, "Conta Corrente"}};
    for (const auto &d : digitos) {
        if (d.numero.isEmpty())
            continue;
        // If the computed digit is 3, an empty stored digit becomes 3, a stored 3 passes and a
        // stored 5 is refused.
        const QString calculado = CalculaDV7Digitos(d.numero);
        dataset::Field &f = linha.FieldByName(QLatin1String(d.campo));
        if (f.AsString().trimmed().isEmpty())
            f.SetValue(calculado);
        else if (f.AsString().trimmed() != calculado)
            recusa(QStringLiteral("Atenção! O dígito da %1 informada(%2-%3) não confere com o dígito calculado(%4). Verifique o cadastro de Entidades!")
                       .arg(QString::fromUtf8(d.nome), d.numero, f.AsString().trimmed(), calculado),
                   core::mtWarning);
    }
}

void verificaBoletoConta(dataset::DataSet &linha)
{
    if (vazio(linha.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO"))))
        recusa(QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."), core::mtError);
    if (linha.FieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).IsNull())
        recusa(QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."), core::mtError);
    if (linha.FieldByName(QStringLiteral("DATA_PAGAMENTO_BOLETO")).IsNull())
        recusa(QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."), core::mtError);
}

} // namespace

void Q_Titulo_ModalidadeBeforePost(dataset::Query &linha, const dataset::DataSet &titulo, EditorModalidadeRegras *editor)
{
    dataset::Field &bancoModalidade = linha.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    dataset::Field &modalidade = linha.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const int banco = numero(bancoModalidade);
    const int forma = numero(modalidade);
    auto em = [forma](std::initializer_list<int> formas) { return std::find(formas.begin(), formas.end(), forma) != formas.end(); };

    // A company's CNPJ is stored with the company's person type, whatever a form of entry proposed.
    AjustaTipoPessoaFavorecido(linha);

    // 1. The bank's own checks.
    switch (banco) {
    case 237:
        // Form 45 is checked for its key and 47 for its QR code; both then go through the payee
        // check, as does any other form at this bank.
        if (forma == 45)
            verificaPix(linha, true,
                        {QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX"), QStringLiteral("TIPO_CONTA"), QStringLiteral("FINALIDADE_DOC")},
                        QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\r\nFavor Verificar!"));
        else if (forma == 47)
            verificaPix(linha, false, {QStringLiteral("PIX_QRCODE"), QStringLiteral("TIPO_CONTA"), QStringLiteral("FINALIDADE_DOC")},
                        QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!"));
        verificaFavorecido(linha);
        break;
    case 399:
        if (numero(linha.FieldByName(QStringLiteral("FINALIDADE_DOC"))) != 22)
            verificaFavorecido(linha);
        break;
    case 1:
        // The forms listed under a bank are exempt from the payee check; its other forms go
        // through it.
        if (!em({11, 16, 17, 18, 21, 22, 23, 24}))
            verificaFavorecido(linha);
        break;
    case 275:
        if (!em({16, 17, 18, 22, 23, 24, 25, 26, 27}))
            verificaFavorecido(linha);
        break;
    case 409:
        if (!em({5, 6, 7}))
            verificaFavorecido(linha);
        break;
    case 341:
        if (!em({16, 17, 18, 19, 22, 25, 27, 28}))
            verificaFavorecido(linha);
        if (forma == 45)
            verificaPix(linha, true, {QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX"), QStringLiteral("FINALIDADE_DOC")},
                        QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.\r\nFavor Verificar!"));
        else if (forma == 47)
            verificaPix(linha, false, {QStringLiteral("PIX_QRCODE"), QStringLiteral("FINALIDADE_DOC")},
                        QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!"));
        break;
    // Other banks have no check at this point; 756 has its payee checked in step 9.
    default:
        break;
    }

    // 2. What was typed in the editor's bar-code fields.
    if (editor)
        editor->SetaValorCampoBoleto(true);

    // 3. The instructed total may not exceed the title's net value (to the cent).
    const TotalModalidade total = LeTotalModalidade(linha.connection(), titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    // Leaves what is instructed but not yet paid; the stored value of an edited row is still part
    // of the total.
    double p = total.valorTotal - total.valorBaixada;
    const double valor = linha.FieldByName(QStringLiteral("VALOR")).AsFloat();
    // A new row adds its whole value, an edited one only the difference. With 800 instructed, of
    // which this row holds 300, raising it to 500 gives 800 + 500 - 300 = 1000.
    if (linha.State() == dataset::dsInsert)
        p += valor;
    else
        p += valor - linha.FieldByName(QStringLiteral("VALOR")).OldValue().toDouble();
    // Both sides are rounded to the cent, since sums of doubles carry residues: 0.1 + 0.2 would
    // otherwise exceed 0.3. An equal amount is accepted.
    if (formats::RoundHalfEven(titulo.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 2) < formats::RoundHalfEven(p, 2))
        recusa(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"), core::mtWarning,
               [editor] { if (editor) editor->focaValor(); });

    // 4. A boleto's value must be one of the title's.
    const int bancoFornecedor = numero(linha.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")));
    const double documento = linha.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat();
    // The supplier's bank decides here, not the modality's. A document value of 0 leaves nothing
    // to compare.
    if (bancoFornecedor != 33 && documento > 0) {
        const QString d = valor000(documento);
        // Matching one of the three is enough: a boleto of 150.00 passes on a title with VALOR
        // 200.00 and VALOR_ABERTO 150.00.
        if (d != valor000(titulo.FieldByName(QStringLiteral("VALOR")).AsFloat()) && d != valor000(titulo.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat())
            && d != valor000(titulo.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat()))
            recusa(QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"),
                   core::mtWarning, [editor] { if (editor) editor->focaModalidade(); });
    }

    // 5. Bank 237, form "31": the account's check digits.
    if (bancoFornecedor == 237 && doisDigitos(modalidade) == QLatin1String("31"))
        verificaContas(linha);

    // 6. The modality bank and the banks' same-bank rules.
    if (bancoModalidade.IsNull())
        recusa(QStringLiteral("É necessário informar o Banco! "), core::mtError);
    const QString f2 = doisDigitos(modalidade);
    auto emTexto = [&f2](std::initializer_list<const char *> formas) {
        for (const char *f : formas)
            if (f2 == QLatin1String(f))
                return true;
        return false;
    };
    // A blank supplier bank is read as 0 and so counts as a different bank: it fails the first
    // test and passes the second.
    if (banco == 399) {
        if (emTexto({"01", "02", "05", "07", "34", "30"}) && bancoFornecedor != banco)
            recusa(QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"), core::mtWarning);
        if (emTexto({"03", "31"}) && bancoFornecedor == banco)
            recusa(QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"), core::mtWarning);
    } else if (banco == 409 && emTexto({"02", "03", "04"}) && bancoFornecedor != 409) {
        recusa(QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."), core::mtWarning);
    }

    // 7. Bank 33 keeps a bar code only for the bar-code forms.
    if (banco == 33 && !emTexto({"11", "30", "31"}))
        linha.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).Clear();

    // 8. Bank 237 in the "CNAB 240" layout.
    dataset::Field &codigoBanco = linha.FieldByName(QStringLiteral("CODIGO_BANCO"));
    // The layout is known only through the editor, so a post without one skips this step.
    if (banco == 237 && editor && editor->leiaute_pagfor() == QLatin1String("CNAB 240")) {
        if (codigoBanco.IsNull())
            codigoBanco.SetValue(bancoModalidade.Value());
        if (f2 == QLatin1String("11"))
            verificaBoletoConta(linha);
    }

    // 9. Bank 756.
    if (banco == 756) {
        verificaFavorecido(linha);
        if (codigoBanco.IsNull())
            codigoBanco.SetValue(bancoModalidade.Value());
        if (f2 == QLatin1String("11"))
            verificaBoletoConta(linha);
        // Form "16" alone keeps the tax reference and the INSS parameter; InicializaCamposBanco
        // makes the same exception.
        if (f2 != QLatin1String("16")) {
            // The parameter's code and description come from the joined INSS table and are not
            // stored, but they are cleared with the id so that the row does not go on showing a
            // parameter it no longer has.
            for (const char *campo : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                if (dataset::Field *f = linha.FindField(QLatin1String(campo)))
                    f->Clear();
        }
    }
}

InicializacaoBanco InicializaCamposBanco(const dataset::DataSet &linha, int banco, bool novo, const QString &anterior)
{
    InicializacaoBanco r;
    // Only a new row at one of these four banks is initialised; otherwise the result stays as
    // constructed and asks for nothing.
    if (!novo || (banco != 41 && banco != 422 && banco != 637 && banco != 756))
        return r;
    // Changes are collected here and not made, as `linha` is const: the caller receives columns
    // with their new values, enabled states by control name, and flags.
    EstadoModalidade &e = r.estado;
    // Reads the row as it stands, without the changes already queued, so a column cleared a moment
    // ago still shows its old value here. An absent column reads as null.
    const auto valor = [&](const char *coluna) {
        const dataset::Field *f = linha.FindField(QString::fromLatin1(coluna));
        return f ? f->Value() : QVariant();
    };
    const auto vazio = [&](const char *coluna) { return valor(coluna).toString().trimmed().isEmpty(); };
    // Entries are appended, so a column may occur twice, as INDICATIVO_FORMA_PAGAMENTO does when
    // it is cleared and then set to "01". The order has to be kept for the later entry to count.
    const auto grava = [&](const char *coluna, const QVariant &v) { e.grava.append({QString::fromLatin1(coluna), v}); };
    const auto limpa = [&](std::initializer_list<const char *> colunas) {
        for (const char *c : colunas)
            grava(c, QVariant());
    };
    // A plain text search of the code in a list text, as the code groups are written.
    const QString m = valor("MODALIDADE_PAGAMENTO").toString();
    // An empty code is contained in any text, so without the isEmpty test a row with no form would
    // fall into the first group.
    const auto em = [&](const char *lista) { return !m.isEmpty() && QString::fromLatin1(lista).contains(m); };
    const auto boleto = [&] {
        limpa({"CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
               "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
    };
    const auto fgts = [&] { limpa({"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"}); };
    const auto tributo = [&] {
        limpa({"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "EXERCICIO",
               "VALOR_OUTRAS_ENTIDADES"});
    };
    const auto inss = [&] { limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"}); };
    const auto contaFornecedor = [&] {
        limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
               "DIGITO_CONTA_FORNECEDOR"});
    };

    // A starting value only: at post time AjustaTipoPessoaFavorecido turns it into "J" when the
    // document has the form of a CNPJ.
    grava("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
    grava("TIPO_CONTRIBUINTE", 2);
    // A bank of 0 becomes null, so that the COALESCE of the row query can fall back to the
    // supplier's bank; a stored 0 would stop it.
    if (valor("CODIGO_BANCO_FORNECEDOR").toLongLong() == 0)
        limpa({"CODIGO_BANCO_FORNECEDOR"});
    // Bank 422 keeps this "01" in both of its groups, whereas the account and collection branches
    // of the other banks clear the column.
    if (banco == 422) {
        grava("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
        grava("TIPO_DOCUMENTO", QStringLiteral("OUT"));
    }

    struct Grupos
    {
        // A null list marks a group the bank does not have, so the optional ones are tested before
        // they are searched. `docTed` is the part of `conta` that gets a fixed compensation code,
        // and `camara` names the control that goes with it.
        const char *conta, *cobranca, *tributo, *pix, *anteriores, *docTed, *camara;
    };
    // The sets are filled by position, in the order of the members. The last one is bank 756's, as
    // the test at the top lets no other bank through.
    const Grupos g = banco == 41    ? Grupos{"01, 03, 10, 41, 43, 45", "20, 30, 31", "16, 17, 18", nullptr, "01, 10, 03, 41, 43, 45", "03, 41, 43, 10",
                                             "rgpBanrisulCamaraCompensacao"}
                     : banco == 422 ? Grupos{"CC, DOC, TED, CHQ", "CAB, COB", nullptr, nullptr, nullptr, nullptr, nullptr}
                     : banco == 637 ? Grupos{"01, 03, 05, 41, 43, 44, 50, 70", "30, 31", "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27", "45, 47",
                                             "01, 03, 05, 41, 43, 44", "03, 41, 43, 44", "rgpSofisaCamaraCompensacao"}
                                    : Grupos{"01, 03, 05, 41, 43", "30, 31", "16, 17, 18", nullptr, "01, 03, 05, 41, 43", "03, 41, 43", "cxDBRadioGroup28"};

    // Bank 422 needs a branch of its own: its `camara`, `anteriores` and `docTed` are null, and
    // the next branch uses them.
    if (em(g.conta) && banco == 422) {
        boleto();
        fgts();
        tributo();
        inss();
        limpa({"VALOR_DOCUMENTO", "FINALIDADE_DOC"});
        r.limpaCodigoBarra = true;
        r.fechaGrade = true;
        r.modalidade = m;
    } else if (em(g.conta)) {
        e.habilitado[QString::fromLatin1(g.camara)] = true;
        boleto();
        fgts();
        limpa({"INDICATIVO_FORMA_PAGAMENTO"});
        tributo();
        inss();
        limpa({"VALOR_DOCUMENTO"});
        r.limpaCodigoBarra = true;
        // Changing between account forms keeps the bar-code type and the labels: at bank 41, going
        // from "01" to "03" keeps them, from "16" to "03" clears them. Without an earlier form
        // nothing is cleared here.
        if (!anterior.isEmpty() && !QString::fromLatin1(g.anteriores).contains(anterior)) {
            limpa({"ID_TIPO_CODBAR"});
            r.limpaRotulos = true;
        }
        r.fechaGrade = true;
        // Banrisul keeps a purpose or service type already given.
        const auto padrao = [&](const char *coluna, const char *v) {
            // The other banks get the default whatever the row held.
            if (banco != 41 || vazio(coluna))
                grava(coluna, QString::fromLatin1(v));
        };
        padrao("FINALIDADE_TED", "5");
        padrao("FINALIDADE_DOC", "20");
        padrao("COMP_TIPO_SERVICO", "01");
        grava("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01")); // blank: cleared just above
        // These forms fix the code themselves, "03" as 700 and the rest, such as "41", as 018, and
        // the control enabled above is disabled again. Other account forms leave it enabled with
        // an empty code.
        if (em(g.docTed)) {
            e.habilitado[QString::fromLatin1(g.camara)] = false;
            grava("CODIGO_COMPENSACAO", m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            limpa({"CODIGO_COMPENSACAO"});
        }
        r.modalidade = m;
        // Form "45" of bank 41 belongs to `conta`, so the defaults above are already queued; 009
        // has to come after the clearing of CODIGO_COMPENSACAO to replace it.
        if (banco == 41 && m == QLatin1String("45")) {
            grava("CODIGO_COMPENSACAO", QStringLiteral("009"));
            // Key type "05" keeps the supplier's account and the key; with any other type, or
            // none, both are cleared.
            if (valor("TIPO_CHAVE").toString().trimmed() != QLatin1String("05")) {
                contaFornecedor();
                limpa({"TIPO_CHAVE", "CHAVE_PIX"});
            }
            limpa({"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
                   "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
            r.chaveFornecedor = true;
        }
    } else if (em(g.cobranca)) {
        limpa({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED"});
        fgts();
        tributo();
        inss();
        boleto();
        if (banco == 422) {
            limpa({"FINALIDADE_DOC", "ID_TIPO_CODBAR"});
            r.limpaRotulos = true;
        } else {
            limpa({"INDICATIVO_FORMA_PAGAMENTO"});
            grava("FINALIDADE_DOC", QStringLiteral("3"));
        }
        r.modalidade = m;
    } else if (g.tributo && em(g.tributo)) {
        // The tax columns are left in place, as `tributo` is not called here; what goes is the
        // data of the account and boleto forms.
        limpa({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"});
        boleto();
        limpa({"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
        r.limpaCodigoBarra = true;
        r.limpaRotulos = true;
        r.fechaGrade = true;
        // For forms other than "16", a reference number and INSS parameter left from an earlier
        // form are emptied.
        if (m != QLatin1String("16")) {
            limpa({"NUMERO_REFERENCIA_TRIBUTO"});
            inss();
        }
        grava("FINALIDADE_DOC", QStringLiteral("3"));
        r.modalidade = m;
    } else if (g.pix && em(g.pix)) {
        // Of the four banks only 637 has this group; bank 41 deals with its form "45" in the
        // account branch.
        contaFornecedor();
        limpa({"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
               "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
    }
    // A form found in no group, an empty one included, returns with just the common defaults
    // queued before the groups.
    return r;
}

} // namespace korva::payables
