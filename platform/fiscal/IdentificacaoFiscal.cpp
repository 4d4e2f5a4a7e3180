/*
 * Checks the shape and the modulo-11 check digits of CNPJs and access keys, and strips the mask
 * from typed documents. One shape test and one digit routine serve both identifiers, which differ
 * in length and in where letters may stand. The functions for CNPJs and keys test the shape before
 * computing, because the digit routine itself takes whatever characters it is given.
 */
#include "platform/fiscal/IdentificacaoFiscal.h"

namespace korva::fiscal {

namespace {

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool letraOuDigito(QChar c)
{
    return digito(c) || (c >= u'A' && c <= u'Z');
}

// Weights 2 to 9 from the right, starting again at 2; remainder 0 or 1 gives 0, any other r gives 11 - r.
QChar modulo11(QStringView caracteres)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = caracteres.size() - 1; i >= 0; --i) {
        soma += (caracteres[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
}

// Letters may stand from inicioLetras up to, but not including, fimLetras, counted from 0;
// elsewhere only digits pass.
bool forma(QStringView texto, qsizetype inicioLetras, qsizetype fimLetras, qsizetype tamanho)
{
    if (texto.size() != tamanho)
        return false;
    for (qsizetype i = 0; i < tamanho; ++i)
        if (!(i >= inicioLetras && i < fimLetras ? letraOuDigito(texto[i]) : digito(texto[i])))
            return false;
    return true;
}

} // namespace

QString digitosCnpj(const QString &base)
{
    if (!forma(base, 0, 12, 12))
        return {};
    QString d(base);
    // The order matters: the second digit is computed over 13 characters, the first digit
    // included. For "12ABC34501DE" the sums are 459 and 424, the remainders 8 and 6, the digits 3
    // and 5.
    d += modulo11(d);
    d += modulo11(d);
    return d.right(2);
}

bool formatoCnpj(const QString &cnpj)
{
    return forma(cnpj, 0, 12, 14);
}

bool cnpjValido(const QString &cnpj)
{
    return formatoCnpj(cnpj) && digitosCnpj(cnpj.left(12)) == QStringView(cnpj).right(2);
}

QString digitoChaveAcesso(const QString &chave43)
{
    if (!forma(chave43, 6, 18, 43))
        return {};
    return QString(modulo11(chave43));
}

bool formatoChaveAcesso(const QString &chave)
{
    return forma(chave, 6, 18, 44);
}

bool chaveAcessoValida(const QString &chave)
{
    return formatoChaveAcesso(chave) && digitoChaveAcesso(chave.left(43)) == QStringView(chave).right(1);
}

QString digitoModulo11(const QString &caracteres)
{
    return QString(modulo11(caracteres));
}

QString documentoSemMascara(const QString &documento)
{
    QString out;
    out.reserve(documento.size());
    for (QChar c : documento) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
        if (letraOuDigito(c))
            out += c;
    }
    return out;
}

} // namespace korva::fiscal
