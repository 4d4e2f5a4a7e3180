/*
 * Reads a posted TX2 text into a tree of documents, blocks and fields, and answers lookups on it.
 * leLoteTx2 goes once through the lines, first trying each as a document or envelope command, then
 * as a block command, and last as a "name=value" field. Where a field or block lands depends on
 * what was opened before it, so the order of the lines carries meaning. The first breach of the
 * structure ends the reading with no batch at all, never a partial one.
 */
#include "standins/docmanager/LoteTx2.h"

#include <QRegularExpression>

namespace korva::standins {

namespace {

// A field present without a value comes back empty but not null, since BlocoTx2::tem tells
// presence by isNull alone. With a repeated name the first one wins.
QString valorEm(const QList<std::pair<QString, QString>> &campos, const QString &campo)
{
    for (const auto &[nome, valor] : campos)
        if (nome.compare(campo, Qt::CaseInsensitive) == 0)
            return valor.isNull() ? QStringLiteral("") : valor;
    return QString();
}

// The closing command of each document opener, in capitals.
QString fechamentoDocumento(const QString &abertura)
{
    if (abertura == QLatin1String("INCLUIR"))
        return QStringLiteral("SALVAR");
    if (abertura == QLatin1String("INCLUIRCTE"))
        return QStringLiteral("SALVARCTE");
    if (abertura == QLatin1String("INCLUIRRPS"))
        return QStringLiteral("SALVARRPS");
    if (abertura == QLatin1String("INCLUIRENVIMDFE"))
        return QStringLiteral("SALVARENVIMDFE");
    // Empty tells leLoteTx2 that the line opens no document: INCLUIRITEM, for one, matches none of
    // the names above and goes on to be read as a block.
    return QString();
}

// Has to list the same commands fechamentoDocumento returns. One left out here would be read as
// the end of a block and refused, so its document could never close.
bool ehFechamentoDocumento(const QString &comando)
{
    return comando == QLatin1String("SALVAR") || comando == QLatin1String("SALVARCTE") || comando == QLatin1String("SALVARRPS") ||
           comando == QLatin1String("SALVARENVIMDFE");
}

// The name of a block command ("ITEM", "PARTE=YA", "INFNFE"), empty when the line is no block command.
QString nomeDeBloco(const QString &linha, const QLatin1String &prefixo)
{
    const QString maiusculo = linha.toUpper();
    if (!maiusculo.startsWith(prefixo) || maiusculo.size() == prefixo.size())
        return QString();
    const QString resto = linha.mid(prefixo.size());
    // The general pattern below admits no "=", so PARTE=YA needs this case of its own. A field
    // whose name merely starts with the prefix, such as INCLUIRX=1, fails both tests and stays a
    // field.
    if (resto.toUpper().startsWith(QLatin1String("PARTE=")))
        return resto;
    static const QRegularExpression palavra(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return palavra.match(resto).hasMatch() ? resto : QString();
}

} // namespace

QString BlocoTx2::valor(const QString &campo) const
{
    return valorEm(campos, campo);
}

bool BlocoTx2::tem(const QString &campo) const
{
    return !valor(campo).isNull();
}

// The block itself is not counted, and a match is still searched inside: an ITEM holding another
// ITEM gives 2 when asked of their parent.
int BlocoTx2::contaBlocos(const QString &alvo) const
{
    int n = 0;
    for (const BlocoTx2 &b : blocos)
        n += (b.nome.compare(alvo, Qt::CaseInsensitive) == 0 ? 1 : 0) + b.contaBlocos(alvo);
    return n;
}

QString LoteTx2::valorCabecalho(const QString &campo) const
{
    return valorEm(cabecalho, campo);
}

bool LoteTx2::ignoraModo() const
{
    if (valorCabecalho(QStringLiteral("ignorarmodo")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // A line after a document's closing command is stored in that document, so the header alone
    // would miss a setting written at the end of the batch.
    for (const BlocoTx2 &d : documentos)
        if (d.valor(QStringLiteral("ignorarmodo")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<LoteTx2> leLoteTx2(const QString &texto, QString *erro)
{
    LoteTx2 lote;
    QString fechamentoEsperado; // the open document's closing command; empty when none is open
    bool envelopeAberto = false;
    // The pointers stay valid because a list grows only while none of its own blocks is on the
    // stack: a new block goes into the innermost one, and a new document is refused while a block
    // is open.
    QList<BlocoTx2 *> pilha; // open blocks of the current document, innermost last
    const auto falha = [erro](int linha, const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("TX2 inválido na linha %1: %2").arg(linha).arg(motivo);
        return std::nullopt;
    };
    // CR LF comes first so that it counts as one break; split in two, it would double the line
    // numbers in the error messages.
    static const QRegularExpression quebras(QStringLiteral("\r\n|\r|\n"));
    const QStringList linhas = texto.split(quebras);
    for (int i = 0; i < linhas.size(); ++i) {
        const int numero = i + 1;
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty())
            continue;
        const QString comando = linha.toUpper();
        const QString fechaDocumento = fechamentoDocumento(comando);
        // Tested before the block commands, which would take INCLUIRENVICTE for a block named
        // ENVICTE. The first comparison refuses both opening an open envelope and closing one that
        // is not open.
        if (comando == QLatin1String("INCLUIRENVICTE") || comando == QLatin1String("SALVARENVICTE")) {
            const bool abre = comando.startsWith(QLatin1String("INCLUIR"));
            if (abre == envelopeAberto || !fechamentoEsperado.isEmpty() || !lote.documentos.isEmpty())
                return falha(numero, QStringLiteral("envelope do lote fora de lugar (%1)").arg(linha));
            envelopeAberto = abre;
            continue;
        }
        if (!fechaDocumento.isEmpty()) {
            if (!fechamentoEsperado.isEmpty())
                return falha(numero, QStringLiteral("%1 antes de fechar o documento anterior").arg(linha));
            if (!pilha.isEmpty())
                return falha(numero, QStringLiteral("%1 dentro do bloco %2").arg(linha, pilha.last()->nome));
            if (envelopeAberto)
                return falha(numero, QStringLiteral("%1 dentro do envelope do lote").arg(linha));
            BlocoTx2 documento;
            // Skips the seven letters of INCLUIR and keeps the case as written: "incluirCTe" gives
            // "CTe", and a bare INCLUIR gives an empty name.
            documento.nome = linha.mid(7);
            lote.documentos.append(documento);
            fechamentoEsperado = fechaDocumento;
            continue;
        }
        if (ehFechamentoDocumento(comando)) {
            if (fechamentoEsperado != comando)
                return falha(numero, QStringLiteral("%1 sem o documento correspondente aberto").arg(linha));
            if (!pilha.isEmpty())
                return falha(numero, QStringLiteral("o bloco %1 não foi fechado").arg(pilha.last()->nome));
            // Only the expected command is cleared. The document remains the last of the batch,
            // and so goes on receiving the fields and blocks that follow.
            fechamentoEsperado.clear();
            continue;
        }
        const QString abreBloco = nomeDeBloco(linha, QLatin1String("INCLUIR"));
        const QString fechaBloco = nomeDeBloco(linha, QLatin1String("SALVAR"));
        if (!abreBloco.isEmpty()) {
            if (lote.documentos.isEmpty())
                return falha(numero, QStringLiteral("bloco %1 fora de um documento").arg(abreBloco));
            BlocoTx2 bloco;
            bloco.nome = abreBloco;
            QList<BlocoTx2> &destino = pilha.isEmpty() ? lote.documentos.last().blocos : pilha.last()->blocos;
            destino.append(bloco);
            pilha.append(&destino.last());
            continue;
        }
        if (!fechaBloco.isEmpty()) {
            // Only the innermost block can close, so blocks nest strictly.
            if (pilha.isEmpty() || pilha.last()->nome.compare(fechaBloco, Qt::CaseInsensitive) != 0)
                return falha(numero, QStringLiteral("%1 sem o bloco correspondente aberto").arg(linha));
            pilha.removeLast();
            continue;
        }
        // The first "=" splits the line, so "a=b=c" is field "a" with value "b=c". A line without
        // "=" or with nothing before it is refused.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            return falha(numero, QStringLiteral("linha não reconhecida (%1)").arg(linha.left(40)));
        const std::pair<QString, QString> campo{linha.left(igual).trimmed(), linha.mid(igual + 1).trimmed()};
        if (!pilha.isEmpty())
            pilha.last()->campos.append(campo);
        else if (!lote.documentos.isEmpty())
            lote.documentos.last().campos.append(campo);
        else
            lote.cabecalho.append(campo);
    }
    if (envelopeAberto)
        return falha(int(linhas.size()), QStringLiteral("o envelope do lote não foi fechado"));
    if (!pilha.isEmpty())
        return falha(int(linhas.size()), QStringLiteral("o bloco %1 não foi fechado").arg(pilha.last()->nome));
    if (!fechamentoEsperado.isEmpty())
        return falha(int(linhas.size()), QStringLiteral("documento sem %1").arg(fechamentoEsperado));
    // Checked against the header alone, so a Formato line placed after the first document opener
    // does not count. An empty text fails here, before the test for documents.
    if (lote.valorCabecalho(QStringLiteral("Formato")).compare(QLatin1String("tx2"), Qt::CaseInsensitive) != 0)
        return falha(1, QStringLiteral("Formato=tx2 não informado"));
    if (lote.documentos.isEmpty())
        return falha(int(linhas.size()), QStringLiteral("nenhum documento no lote"));
    return lote;
}

} // namespace korva::standins
