#include "payables/core/CodigoBarras.h"

#include "globals/U_Strings.h"

namespace korva::payables {

namespace {

bool somenteDigitos(const QString &s)
{
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString LinhaDigitavelParaCodBarra(const QString &l)
{
    return l.mid(0, 3) + l.mid(3, 1) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}

QString CodigoBarraBoletoDigitado(const QString &texto, bool linhaDigitavel)
{
    return linhaDigitavel ? LinhaDigitavelParaCodBarra(texto) : texto;
}

int ModuloContaTributo(QChar identificadorValor)
{
    return identificadorValor == QLatin1Char('6') || identificadorValor == QLatin1Char('7') ? 10 : 11;
}

QDate VencimentoContaTributo(const QString &codigo, const QDate &emissao)
{
    const QString livre = codigo.mid(1, 1) == QLatin1String("6") ? codigo.mid(23) : codigo.mid(19);
    const QString data = livre.left(8);
    if (data.size() != 8 || !somenteDigitos(data))
        return {};
    const QDate d(data.left(4).toInt(), data.mid(4, 2).toInt(), data.mid(6, 2).toInt());
    if (!d.isValid() || (emissao.isValid() && emissao > d))
        return {};
    return d;
}

bool CodBarraContaTributoTemVencimento(const QString &codigo, const QDate &emissao)
{
    return codigo.size() == 44 && VencimentoContaTributo(codigo, emissao).isValid();
}

QString MensagemQuantidadeCodigoBarra()
{
    return QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
}

QString MensagemDigitoContaTributo()
{
    return QStringLiteral("Atenção! Dígito Verificador não confere!");
}

QString MensagemTamanhoBloco()
{
    return QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
}

QString MensagemBloco1()
{
    return QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
}

QString MensagemDigitoBloco()
{
    // Spelled as the users have always read it.
    return QStringLiteral("Atenção! Dígito Verificardo não confere!");
}

QString DecodificaCodBarraContaTributo(const QString &codigo, const QDate &emissao, CodBarFEBRABAN &r)
{
    r = CodBarFEBRABAN{};
    // Only a whole code of digits is taken: a shorter one (or one with other characters, which the check digit
    // would skip) would store a bar code that no bank accepts.
    if (codigo.size() != 44 || !somenteDigitos(codigo))
        return MensagemQuantidadeCodigoBarra();
    const int modulo = ModuloContaTributo(codigo[2]);
    const int geral = korva::globals::CalculaDVModulo(codigo.left(3) + codigo.mid(4), modulo);
    if (QString::number(geral) != codigo.mid(3, 1))
        return MensagemDigitoContaTributo();
    r.codigoBarra = codigo;
    for (int i = 0; i < 4; ++i) {
        const QString parte = codigo.mid(11 * i, 11);
        r.blocos << parte + QString::number(korva::globals::CalculaDVModulo(parte, modulo));
    }
    r.valor = codigo.mid(4, 11).toLongLong() / 100.0;
    r.dataVencimento = VencimentoContaTributo(codigo, emissao);
    return {};
}

QString VerificaBlocoLinhaDigitavel(const QStringList &blocos, int indice)
{
    const QString bloco = blocos.value(indice);
    if (bloco.isEmpty())
        return {};
    if (bloco.size() != 12 || !somenteDigitos(bloco))
        return MensagemTamanhoBloco();
    const QString primeiro = blocos.value(0);
    if (primeiro.size() < 12)
        return MensagemBloco1();
    const int modulo = ModuloContaTributo(primeiro[2]);
    if (QString::number(korva::globals::CalculaDVModulo(bloco.left(11), modulo)) != bloco.mid(11, 1))
        return MensagemDigitoBloco();
    return {};
}

QString CodigoBarraDosBlocos(const QStringList &blocos)
{
    if (blocos.size() != 4)
        return {};
    QString codigo;
    for (const QString &b : blocos) {
        if (b.size() != 12)
            return {};
        codigo += b.left(11);
    }
    return codigo;
}

} // namespace korva::payables
