#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariant>

class QGroupBox;
class QLabel;
class QPushButton;

namespace korva::items {

// What the notice shows of the invoice and the item whose rules were looked up.
struct DadosRegraNaoLocalizada
{
    QDateTime dataEntrada{};               // the invoice's DATA_ENTRADA
    QVariant categoria{};                  // SEQUENCIAL_CATEGORIA_ENTRADA
    QString nomeCategoria{};               // NOME_CATEGORIA
    QString codigoMaterial{};
    QString nomeMaterial{};
    QString ufOrigem{};                    // UF_CLIENTE_FORNECEDOR
    QString ufDestino{};                   // UF_EMPRESA
    QString ncm{};                         // the item's CODIGO_NCM
    QVariant natureza{};                   // the invoice's NATUREZA_ESTABELECIMENTO
    QVariant enquadramento{};              // the invoice's ENQUADRAMENTO
    QVariant codigoFornecedor{};
    QString razaoSocialFornecedor{};
};

// The notice that lists the automatic entry-tax rules not found for an item: one box per missing rule,
// shown modally; its only button closes it.
class TF_MsgRegraNaoLocalizada : public QDialog
{
    Q_OBJECT
public:
    explicit TF_MsgRegraNaoLocalizada(QWidget *parent = nullptr);

    QLabel *Label_Titulo = nullptr;
    QGroupBox *GroupBox_Item = nullptr;
    QGroupBox *GroupBox_ICMS = nullptr;
    QGroupBox *GroupBox_IPI = nullptr;
    QGroupBox *GroupBox_PISCOFINS = nullptr;
    QPushButton *B_OK = nullptr;

    // Fills the notice and shows it modally.
    void ChamaTela(const DadosRegraNaoLocalizada &dados, bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS);
    // Fills the notice without showing it.
    void Preenche(const DadosRegraNaoLocalizada &dados, bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS);

    // The text shown beside a caption inside a box ("Data Entrada", "UF Origem", ...).
    QString texto(const QGroupBox *box, const QString &rotulo) const;

private:
    void linha(QGroupBox *box, const char *rotulo, const QString &valor);
};

} // namespace korva::items
