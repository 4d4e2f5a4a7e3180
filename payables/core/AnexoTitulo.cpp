/*
 * Supplies the statements, record rules and file handling for attachments of payable titles, and
 * reads those of entry invoices too. The list and update statements leave the file content out:
 * GravaArquivoAnexo() writes it separately by key, and the LeArquivoAnexo functions fetch it when
 * it is needed. To store a file, the attachment row must exist first, then the bytes read by
 * LeArquivoParaAnexo() are written to it. To open one, the stored name is checked and the bytes go
 * to a temporary copy whose path is returned.
 */
#include "payables/core/AnexoTitulo.h"

#include "globals/AnexoTemporario.h"

#include "globals/U_KORVA.h"
#include "payables/core/Recusa.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

using namespace korva::globals;

namespace korva::payables {

using db::Params;
using db::ParamType;

QString SQLTituloPagarAnexos()
{
    return QStringLiteral("SELECT /*PRG #4044*/ ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO "
                          "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR "
                          " ORDER BY ID_TITULO_PAGAR_ANEXOS");
}

QString SQLInsereAnexo()
{
    return QStringLiteral("INSERT /*PRG #4044*/ INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
                          "NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)");
}

QString SQLAlteraAnexo()
{
    // The key is among the assigned columns, so the row is located by :OLD_ID_TITULO_PAGAR_ANEXOS,
    // its value before the edit.
    return QStringLiteral("UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS, "
                          "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                          "WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
}

QString SQLExcluiAnexo()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
}

QString SQLNotaEntradaAnexos()
{
    // Common start of the three title branches, each of which appends its own joins and filter.
    // The typed NULLs fill the two columns that only invoice attachments have, keeping the column
    // list of all branches aligned for the UNION ALL.
    const QString titulo = QStringLiteral(
        "SELECT 'T' TIPO, 'Título - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, "
        "       CAST(NULL AS INTEGER) ID_NOTA_ENTRADA_ANEXOS, CAST(NULL AS INTEGER) SEQUENCIAL_NOTA_ENTRADA, A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO "
        "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS A "
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR ");
    return QStringLiteral("SELECT /*PRG #4044*/ 'N' TIPO, 'Nota Entrada' ORIGEM, N.DESCRICAO, N.NOME_ARQUIVO, N.ID_NOTA_ENTRADA_ANEXOS, "
                          "       N.SEQUENCIAL_NOTA_ENTRADA, N.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO "
                          "  FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS N "
                          " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                          "UNION ALL ")
        + titulo
        + QStringLiteral(" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                         "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) "
                         "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO F WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
                         "UNION ALL ")
        + titulo
        + QStringLiteral("  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                         "UNION ALL ")
        + titulo
        + QStringLiteral("  JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO F ON F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                         "  JOIN KORVA_PEC.ACERTO AC ON AC.ID_ACERTO = F.ID_ACERTO "
                         "  JOIN KORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = AC.ID_ACERTO "
                         " WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
}

// Reads the key from the current record of `titulo`, so that dataset must already stand on the
// owning title with its key set.
void Q_TituloPagarAnexosAfterInsert(dataset::Query &anexo, const dataset::DataSet &titulo)
{
    anexo.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).SetValue(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    anexo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
}

// Only the name and the description are checked, not the stored bytes. Text made of spaces counts
// as missing, and the file is tested first, so a blank record gets the message about the file.
void Q_TituloPagarAnexosBeforePost(dataset::Query &anexo)
{
    if (anexo.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed().isEmpty())
        internal::recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."), core::mtError);
    if (anexo.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
        internal::recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."), core::mtError);
}

QString NomeArquivoSemPasta(const QString &caminho)
{
    // Taking the later of the two separators handles mixed paths: in "C:\docs/nota.pdf" they are
    // at 2 and 7, so the name starts at 8. With no separator both searches give -1 and the whole
    // text is returned; a path ending in a separator gives an empty name.
    const qsizetype barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    return caminho.mid(barra + 1);
}

QByteArray LeArquivoParaAnexo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    const QByteArray conteudo = arquivo.readAll();
    // readAll() has no error result of its own and may return only part of the file, so the error
    // state is checked before the bytes are accepted.
    if (arquivo.error() != QFileDevice::NoError)
        throw core::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    return conteudo;
}

// This is an UPDATE by key, so the attachment row has to be inserted beforehand. No transaction is
// opened here, which lets the caller commit the row and its file together.
void GravaArquivoAnexo(db::Connection &c, const QVariant &idAnexo, const QByteArray &conteudo)
{
    c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS "
                             "   SET ARQUIVO = :ARQUIVO "
                             "WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS"),
              Params{}
                  .set(QStringLiteral("ARQUIVO"), conteudo, ParamType::Blob)
                  .set(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"), idAnexo.toDouble(), ParamType::Float));
}

namespace {

// Shared by both tables: `sql` must take :ID and select the name first and the content second. A
// missing row returns existe = false, while a row without a stored file returns existe = true with
// empty content.
ArquivoAnexo leArquivo(db::Connection &c, const QString &sql, const QVariant &id)
{
    const db::ResultSet r = c.query(sql, Params{}.set(QStringLiteral("ID"), id.toDouble(), ParamType::Float));
    if (r.isEmpty())
        return {};
    return {true, r.value(0, 0).toString(), r.value(0, 1).toByteArray()};
}

// The type of a stored name as a safe suffix: letters and digits only, at most ten; empty otherwise.
QString tipoArquivo(const QString &nome)
{
    const QString base = NomeArquivoSemPasta(nome);
    const qsizetype ponto = base.lastIndexOf(QLatin1Char('.'));
    // Zero is refused along with -1, so a name such as ".perfil", whose only dot comes first, has
    // no type. Otherwise the last dot decides: "Nota.PDF" gives "pdf" and "notas.tar.gz" gives
    // "gz", while "nota.p-f" gives an empty type because of the hyphen.
    if (ponto <= 0)
        return {};
    const QString tipo = base.mid(ponto + 1).toLower();
    static const QRegularExpression seguro(QStringLiteral("^[a-z0-9]{1,10}$"));
    return seguro.match(tipo).hasMatch() ? tipo : QString();
}

} // namespace

ArquivoAnexo LeArquivoAnexoTitulo(db::Connection &c, const QVariant &idAnexo)
{
    return leArquivo(c, QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :ID"), idAnexo);
}

ArquivoAnexo LeArquivoAnexoNota(db::Connection &c, const QVariant &idAnexo)
{
    return leArquivo(c, QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"), idAnexo);
}

// The folder is cut off first, so the decision rests on the file name alone.
bool AnexoPodeSerAberto(const QString &nome)
{
    return !globals::AnexoExecutavel(NomeArquivoSemPasta(nome));
}

QString CopiaTemporariaAnexo(const QString &nome, const QByteArray &conteudo)
{
    // One private folder for the session (created owner-only), removed with its copies at the end.
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/korva-anexos-XXXXXX"));
    // The folder object is static and made on the first call, so if its creation failed, later
    // calls in the same session report the same error.
    if (!pasta.isValid())
        throw core::Exception(QStringLiteral("Não foi possível criar a pasta temporária dos anexos: %1").arg(pasta.errorString()));
    const QString tipo = tipoArquivo(nome);
    QTemporaryFile copia(pasta.path() + QStringLiteral("/anexo-XXXXXX") + (tipo.isEmpty() ? QString() : QLatin1Char('.') + tipo));
    // The file must outlive the local `copia` object, since the caller receives only its path.
    // Removal is left to the folder.
    copia.setAutoRemove(false);
    if (!copia.open())
        throw core::Exception(QStringLiteral("Não foi possível gravar a cópia do anexo: %1").arg(copia.errorString()));
    // Access is narrowed to the owner before the first byte is written.
    copia.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (copia.write(conteudo) != conteudo.size() || !copia.flush()) {
        // The error text is saved before remove(), which could replace it. The explicit removal is
        // needed because auto-removal is off, and it keeps a partial copy from staying in the
        // folder.
        const QString erro = copia.errorString();
        copia.remove();
        throw core::Exception(QStringLiteral("Não foi possível gravar a cópia do anexo: %1").arg(erro));
    }
    // Closed before the path is handed out, so the caller gets a complete file. The name is the
    // generated one, known only since open() succeeded.
    copia.close();
    return copia.fileName();
}

} // namespace korva::payables
