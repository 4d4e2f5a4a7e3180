/*
 * Turns typed payment codes into stored values, along two paths. A collection code is checked and
 * split by DecodificaCodBarraContaTributo, while a line typed in blocks is checked one block at a
 * time and joined by CodigoBarraDosBlocos. A boleto code follows a map read from the database:
 * CamposBoleto loads it, DecompoeCodigoBoleto spreads the code over the record's columns, and
 * GradeBoleto shows them. Refusals come back as message texts, empty meaning accepted, but a
 * document value that is no number throws.
 */
#include "payables/core/CodigoBarras.h"

#include "globals/U_Strings.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

#include <QSet>

#include <algorithm>

namespace korva::payables {

namespace {

// An empty text passes, so callers test the length as well. Only ASCII digits count, not the other
// Unicode digits QChar::isDigit would accept.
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
    // Offsets here count from 0. The characters at 9, 20 and 31 are left out because they are the
    // check digits of the line's three fields, which the bar code does not have; the pieces add up
    // to 3+1+1+14+5+10+10 = 44.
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
    // Segment "6" starts its free field four characters later, at offset 23 instead of 19.
    const QString livre = codigo.mid(1, 1) == QLatin1String("6") ? codigo.mid(23) : codigo.mid(19);
    const QString data = livre.left(8);
    // A code too short to reach the free field gives fewer than eight characters here and so no
    // date.
    if (data.size() != 8 || !somenteDigitos(data))
        return {};
    // "20240315" becomes 15 March 2024, while "20241301" has month 13 and is dropped as invalid.
    // The free field need not hold a date at all, so a failure here means no due date, not a bad
    // code.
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
    // Cleared before the checks, so a refused code cannot leave the previous code's blocks or
    // value in `r`.
    r = CodBarFEBRABAN{};
    // Only a whole code of digits is taken: a shorter one (or one with other characters, which the check digit
    // would skip) would store a bar code that no bank accepts.
    if (codigo.size() != 44 || !somenteDigitos(codigo))
        return MensagemQuantidadeCodigoBarra();
    // Reading index 2 relies on the length check above.
    const int modulo = ModuloContaTributo(codigo[2]);
    // The general digit at offset 3 is taken out before the calculation, as it cannot take part in
    // its own check; 43 digits remain.
    const int geral = korva::globals::CalculaDVModulo(codigo.left(3) + codigo.mid(4), modulo);
    if (QString::number(geral) != codigo.mid(3, 1))
        return MensagemDigitoContaTributo();
    r.codigoBarra = codigo;
    // The blocks start at offsets 0, 11, 22 and 33. Each gets its own digit, with the same modulus
    // as the general one.
    for (int i = 0; i < 4; ++i) {
        const QString parte = codigo.mid(11 * i, 11);
        r.blocos << parte + QString::number(korva::globals::CalculaDVModulo(parte, modulo));
    }
    // Eleven digits can exceed a 32-bit int, hence toLongLong: "00000012345" is 12345 cents,
    // stored as 123.45.
    r.valor = codigo.mid(4, 11).toLongLong() / 100.0;
    r.dataVencimento = VencimentoContaTributo(codigo, emissao);
    return {};
}

QString VerificaBlocoLinhaDigitavel(const QStringList &blocos, int indice)
{
    // An index outside the list yields an empty text and passes like an empty block.
    const QString bloco = blocos.value(indice);
    if (bloco.isEmpty())
        return {};
    if (bloco.size() != 12 || !somenteDigitos(bloco))
        return MensagemTamanhoBloco();
    // Block 1 holds the value identifier that selects the modulus, so no other block can be
    // checked before it is there. When `indice` is 0 this is the block itself, already known to
    // have 12 digits.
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
    // Reverses the split made when decoding: 4 x 11 characters give back the 44 of the bar code.
    // The twelfth digits are dropped without being compared; VerificaBlocoLinhaDigitavel does
    // that.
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

QList<CampoBoleto> CamposBoleto(db::Connection &c, const QVariant &idTipoCodBar, int layout)
{
    QList<CampoBoleto> mapa;
    // Without a type there is no query, and the empty map makes DecompoeCodigoBoleto leave the
    // record as it is.
    if (idTipoCodBar.isNull() || idTipoCodBar.toString().isEmpty())
        return mapa;
    const db::ResultSet r = c.query(QStringLiteral("SELECT DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO FROM KORVA_FIN.V_CONFIG_BOLETO "
                                                   "WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR AND TIPO = :TIPO ORDER BY ORDEM"),
                                    {{QStringLiteral("ID_TIPO_CODBAR"), idTipoCodBar}, {QStringLiteral("TIPO"), layout}});
    for (int i = 0; i < r.rowCount(); ++i) {
        // Upper case matters later: DecompoeCodigoBoleto compares the name with "VALOR_DOCUMENTO"
        // exactly. A line with a blank column name is kept, so it still counts towards the length
        // a code must have.
        const QString nome = r.value(i, 1).toString().trimmed().toUpper();
        if (!nome.isEmpty() && !NomeCampoValido(c, nome))
            continue;
        mapa.append({r.value(i, 0).toString(), nome, r.value(i, 2).toInt(), r.value(i, 3).toInt()});
    }
    return mapa;
}

QString MensagemCodigoInsuficiente(int posicaoMaxima, qsizetype tamanho)
{
    return QString::fromUtf8("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
             "Existem campos parametrizados que vão até a posição %1 e o código de barras informado possui apenas %2 posições.")
        .arg(posicaoMaxima)
        .arg(tamanho);
}

QString DecompoeCodigoBoleto(const QString &codigo, const QList<CampoBoleto> &mapa, korva::dataset::DataSet &linha)
{
    int alcance = 0;
    // Positions count from 1, so a field at 10 with size 5 reaches 14, not 15.
    for (const CampoBoleto &c : mapa)
        alcance = std::max(alcance, c.posicao + c.tamanho - 1);
    if (codigo.size() < alcance)
        return MensagemCodigoInsuficiente(alcance, codigo.size());
    // Clearing is a pass of its own because the next loop takes a filled column as one that
    // already got a piece of this code. Cleared inside that loop, a column named twice would lose
    // its first piece.
    for (const CampoBoleto &c : mapa)
        if (korva::dataset::Field *f = linha.FindField(c.nomeCampo))
            f->Clear();
    for (const CampoBoleto &c : mapa) {
        korva::dataset::Field *f = linha.FindField(c.nomeCampo);
        // A line with no usable position or size is passed over; its column stays cleared.
        if (!f || c.posicao < 1 || c.tamanho < 1)
            continue;
        const QString pedaco = codigo.mid(c.posicao - 1, c.tamanho);
        if (!f->IsNull() && !f->AsString().isEmpty()) {
            // A column the map names more than once gathers its pieces in the map's order.
            const bool flutuante = f->DataType() == korva::dataset::ftFloat || f->DataType() == korva::dataset::ftBCD
                                   || f->DataType() == korva::dataset::ftCurrency;
            // The "0.##" pattern writes a whole number without decimals, so the next piece joins
            // its digits: 12 followed by "34" becomes "1234".
            f->SetValue(QString((flutuante ? korva::formats::FormatFloat(QStringLiteral("0.##"), f->AsFloat()) : f->AsString()) + pedaco));
        } else if (c.nomeCampo == QLatin1String("VALOR_DOCUMENTO")) {
            bool ok = false;
            // The piece is in cents: "0000012345" gives 123.45. A blank piece also fails the
            // conversion and raises.
            const qlonglong centavos = pedaco.trimmed().toLongLong(&ok);
            if (!ok)
                throw core::Exception(QString::fromUtf8("O valor do documento \"%1\" do código de barras não é um número.").arg(pedaco));
            f->SetValue(centavos / 100.0);
        } else {
            f->SetValue(pedaco);
        }
    }
    return {};
}

void GuardaCodigoBoleto(const QString &texto, bool linhaDigitavel, const QList<CampoBoleto> &mapa, korva::dataset::DataSet &linha)
{
    const QString codigo = texto.trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("!"))
        return;
    // Ignores case, unlike the name comparison in DecompoeCodigoBoleto.
    const auto mapeado = [&](const char *coluna) {
        return std::any_of(mapa.begin(), mapa.end(), [&](const CampoBoleto &c) { return c.nomeCampo.compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0; });
    };
    if (!mapeado("CODIGO_BARRA_BOLETO"))
        if (korva::dataset::Field *f = linha.FindField(QStringLiteral("CODIGO_BARRA_BOLETO")))
            f->SetValue(CodigoBarraBoletoDigitado(codigo, linhaDigitavel));
    if (linhaDigitavel && !mapeado("LINHA_DIGITAVEL_BOLETO"))
        if (korva::dataset::Field *f = linha.FindField(QStringLiteral("LINHA_DIGITAVEL_BOLETO")))
            f->SetValue(codigo);
}

QList<LinhaGradeBoleto> GradeBoleto(const QList<CampoBoleto> &mapa, const korva::dataset::DataSet &linha)
{
    QList<LinhaGradeBoleto> grade;
    QSet<QString> vistos;
    for (const CampoBoleto &c : mapa) {
        // The unit separator keeps the two parts apart, so "AB" with "C" and "A" with "BC" remain
        // different keys. A column mapped in several pieces under one description gets a single
        // row, at its first place in the map; under different descriptions each row shows the
        // column's whole value.
        const QString chave = c.descricao + QLatin1Char('\x1f') + c.nomeCampo;
        if (vistos.contains(chave))
            continue;
        vistos.insert(chave);
        // The blank also stands for a column the record does not have.
        QString texto = QStringLiteral(" ");
        if (korva::dataset::Field *f = linha.FindField(c.nomeCampo)) {
            const QVariant v = f->Value();
            if (!v.isNull() && !v.toString().isEmpty())
                texto = f->DataType() == korva::dataset::ftFloat || f->DataType() == korva::dataset::ftBCD || f->DataType() == korva::dataset::ftCurrency
                            ? korva::formats::FormatFloat(QStringLiteral("#,##0.00"), f->AsFloat())
                            : f->AsString();
        }
        grade.append({c.descricao, texto, c.nomeCampo});
    }
    return grade;
}

void EscreveValorCampoBoleto(korva::dataset::Field &campo, const QString &texto)
{
    const bool numero = campo.DataType() == korva::dataset::ftFloat || campo.DataType() == korva::dataset::ftBCD
                        || campo.DataType() == korva::dataset::ftCurrency;
    // Empty text goes to the field unchanged, whatever its type.
    if (!numero || texto.trimmed().isEmpty()) {
        campo.SetValue(texto);
        return;
    }
    // The grid shows money as "1.050,60": its thousands separators are no part of the number.
    QString t = texto.trimmed();
    // Only the thousands separator goes: "1.050,60" becomes "1050,60", and the decimal comma is
    // left for the field's own conversion.
    t.remove(korva::formats::ModuleFormatSettings().ThousandSeparator);
    campo.SetValue(t);
}

} // namespace korva::payables
